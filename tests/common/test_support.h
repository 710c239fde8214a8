#pragma once
#include <string>

namespace kuvo_test {

// The hand-made fixtures of the running test executable (tests/<folder>/data).
inline std::string DataPath(const std::string& name)
{
    return std::string(KUVO_TEST_DATA_DIR) + "/" + name;
}

// The real files made by other programs, kept beside the repository.
inline std::string SamplePath(const std::string& name)
{
    return std::string(KUVO_SAMPLES_DIR) + "/" + name;
}

}  // namespace kuvo_test
