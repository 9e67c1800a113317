// Headers nearly every test parses; precompiled once and shared by every test executable.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/precompiled.h"
