/*
 * Holds the registration of HookRecorder, the listener the hook tests attach.
 */
#include "physics_fixture.h"

namespace gw::physics_test {
GW_REGISTER(HookRecorder);
}
