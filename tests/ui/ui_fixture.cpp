/*
 * Registers the journal script's type, so that bindings can name it.
 */
#include "ui_fixture.h"

namespace gw::testing {
GW_REGISTER(UiJournal);
}
