// The machine aids' tests share the small scenes of the objective tests (trigger volumes, a
// hand-moved vehicle, the journal); their test types are registered once per test program.
#include "objectives_driving/driving_fixture.h"

namespace gw::driving_test {

GW_REGISTER(Journal);
GW_REGISTER(ActivationJournal);

}  // namespace gw::driving_test
