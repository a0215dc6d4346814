#pragma once
// The texts of one offer card of the store.
#include <string>

#include "engine/reflect/Fields.h"

struct InAppDataLayout {
    std::string Heading;
    std::string Price;
    std::string CurrencyToGain;

    void describe(fw::FieldVisitor& f) {
        f.field("Heading", Heading);
        f.field("Price", Price);
        f.field("CurrencyToGain", CurrencyToGain);
    }
};
