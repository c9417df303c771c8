// The end-to-end tests use the application identity, so that settings land where the application
// would put them; the private home and fixed time zone come from the common test main.
#include "support/AppIdentity.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class E2eEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        AppIdentity::apply();
    }
};

const auto *g_environment = ::testing::AddGlobalTestEnvironment(new E2eEnvironment);

} // namespace
