#pragma once
// Opens external links (store pages, privacy policy, share links) with the desktop's opener.
//
// Only http, https and mailto links are opened; anything else, or a link holding control
// characters, is refused with a logged error. Every link that is accepted is recorded (tests and
// `groundwork sim` read them back). In a desktop session the opener program (xdg-open unless a
// setting or $GROUNDWORK_URL_OPENER names another) is started directly, with the link as its one
// argument: no shell ever sees the link, so nothing in it can run a command. Headless runs only
// record.
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime.h"

namespace gw {

class UrlOpener : public FrameSystem {
public:
    enum class Mode {
        Record,   // keep the link, open nothing (headless runs, tests)
        Desktop,  // keep the link and hand it to the opener program
    };

    UrlOpener();
    ~UrlOpener() override;

    // The current runtime's opener, or a detached one (see service_access.h).
    static UrlOpener& get();

    // True when the link was accepted (recorded, and in desktop mode handed to the opener).
    bool openUrl(std::string_view link);
    const std::vector<std::string>& openedLinks() const { return opened_; }
    bool wasOpened(std::string_view link) const;

    // Why a link is refused, or empty when it may be opened.
    static std::string whyRefused(std::string_view link);

    // --- settings ---
    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    // The program to run; empty goes back to $GROUNDWORK_URL_OPENER, then xdg-open.
    void setOpenerProgram(std::string program) { program_ = std::move(program); }
    std::string openerProgram() const;

    // Waits for every opener started so far to exit (an opener only hands the link on and ends).
    void waitForOpeners();
    size_t runningOpeners() const { return children_.size(); }

    void endFrame() override;  // collects openers that have exited

private:
    bool launch(const std::string& link);
    void reap(bool block);

    Mode mode_ = Mode::Record;
    std::string program_;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

}  // namespace gw
