#pragma once
// A publisher marker that scenes may carry; it has no behaviour.
#include "engine/scene/Component.h"

class AdManager : public fw::Component {};
