// The world tests' helper types, registered once per test program.
#include "world/world_fixture.h"

namespace gw::world_test {

GW_REGISTER(EventCounter);

}  // namespace gw::world_test
