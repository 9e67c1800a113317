#include "platform/services/application.h"

#include "platform/log.h"
#include "platform/services/service_access.h"

namespace gw {

Application& Application::get() { return serviceOrDetached<Application>(); }

// The runtime keeps the pause state its scripts were told about; this follows it so that the two
// never disagree, whoever changed it last.
bool Application::isPaused() const {
    Runtime* rt = Runtime::current();
    return rt ? rt->applicationPaused() : paused_;
}

void Application::pause() { setPaused(true); }
void Application::resume() { setPaused(false); }

void Application::setPaused(bool paused) {
    if (paused == isPaused()) return;
    paused_ = paused;
    Log::info(paused ? "application: paused (in the background)" : "application: resumed");
    if (Runtime* rt = Runtime::current()) rt->setApplicationPaused(paused);
}

void Application::quit() {
    if (!quitRequested_) Log::info("application: quit requested");
    quitRequested_ = true;
}

}  // namespace gw
