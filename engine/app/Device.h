#pragma once
// The application and the device it runs on, as the game may ask about them.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/app/LocalClock.h"

namespace fw {

class Device {
  public:
    static constexpr int kNeverSleep = -1;    // screen sleep timeout: stay awake
    static constexpr int kSystemSetting = -2; // screen sleep timeout: the user's setting

    virtual ~Device() = default;

    virtual std::string productName() const = 0;           // the build's product name
    virtual std::string applicationIdentifier() const = 0; // e.g. "com.freewheel.game"
    virtual std::string buildIdentifier() const = 0;       // may be empty
    virtual int systemMemoryMB() const = 0;                // installed memory in MB
    virtual bool handheld() const = 0;                     // a phone or tablet, not a desktop
    virtual int screenSleepTimeout() const = 0;            // seconds, or kNeverSleep / kSystemSetting
    virtual void setScreenSleepTimeout(int timeout) = 0;
    virtual LocalClock& clock() = 0; // local date and time
    virtual void quit() = 0;         // asks the program to end after this frame
    virtual bool quitRequested() const = 0;
    virtual void openUrl(std::string_view url) = 0; // in the system's browser or store
};

/// The desktop: facts of this build and machine; links go to xdg-open.
class DesktopDevice : public Device {
  public:
    DesktopDevice();
    ~DesktopDevice() override;
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;

    std::string productName() const override { return productName_; }
    std::string applicationIdentifier() const override { return applicationIdentifier_; }
    std::string buildIdentifier() const override { return buildIdentifier_; }
    int systemMemoryMB() const override { return memoryMB_; }
    bool handheld() const override { return handheld_; }
    int screenSleepTimeout() const override { return sleepTimeout_; }
    void setScreenSleepTimeout(int timeout) override;
    LocalClock& clock() override { return clock_; }
    void quit() override { quitRequested_ = true; }
    bool quitRequested() const override { return quitRequested_; }
    /// Records the URL; unless headless, hands it to xdg-open (as an argument, never a shell).
    void openUrl(std::string_view url) override;

    void setProductName(std::string name) { productName_ = std::move(name); }
    void setBuildIdentifier(std::string id) { buildIdentifier_ = std::move(id); }
    void setSystemMemoryMB(int mb) { memoryMB_ = mb; }
    /// Stands in for a phone (tests of what a handheld device gets).
    void setHandheld(bool handheld) { handheld_ = handheld; }
    /// Headless: no browser is started and the screen saver is left alone.
    void setHeadless(bool headless) { headless_ = headless; }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  private:
    void reapChildren();

    std::string productName_ = "Freewheel";
    std::string applicationIdentifier_ = "com.freewheel.game";
    std::string buildIdentifier_;
    int memoryMB_ = 0;
    bool handheld_ = false;
    int sleepTimeout_ = kSystemSetting;
    LocalClock clock_;
    bool quitRequested_ = false;
    bool headless_ = false;
    std::vector<std::string> openedUrls_;
    std::vector<pid_t> children_; // browsers not yet reaped
};

} // namespace fw
