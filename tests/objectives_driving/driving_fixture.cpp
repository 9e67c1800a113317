/*
 * Registers the two journal scripts the tests attach to objects.
 */
#include "driving_fixture.h"

namespace gw::driving_test {

GW_REGISTER(Journal);
GW_REGISTER(ActivationJournal);

}  // namespace gw::driving_test
