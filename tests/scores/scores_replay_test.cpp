// End-to-end runs of the high scores in binora-replay.
#include <gtest/gtest.h>

#include "tests/shell/fixture_data.h"

namespace binora::testing {
namespace {}  // namespace
}  // namespace binora::testing
