// The one-line messages of failures that come from the system rather than
// from the input: a thread that cannot be started says so and what to do.

#include <gtest/gtest.h>
#include <string>
#include <system_error>

#include "core/failure.hpp"

namespace {

TEST(ThreadFailureMessage, AThreadNotStartedNamesTheThreadsOption)
{
    const std::system_error refused(std::make_error_code(std::errc::resource_unavailable_try_again));
    const std::string message = thread_failure_message(refused);
    EXPECT_EQ(message.rfind("fourfold: cannot start a thread: ", 0), 0u) << message;
    EXPECT_NE(message.find("--threads 1"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;

    const std::system_error other(std::make_error_code(std::errc::operation_not_permitted), "lock");
    EXPECT_EQ(thread_failure_message(other).rfind("fourfold: cannot go on: lock", 0), 0u);
}

}  // namespace
