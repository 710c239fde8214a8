#pragma once
#include <cstdlib>
#include <string>

namespace kuvo_test {

// The hand-made fixtures of the running test executable (tests/<folder>/data).
inline std::string DataPath(const std::string& name)
{
    return std::string(KUVO_TEST_DATA_DIR) + "/" + name;
}

// The real files made by other programs, kept beside the repository. The
// environment variable KUVO_SAMPLES_DIR names another place for them (a
// worktree does not sit beside them).
inline std::string SamplesDir()
{
    if (const char* dir = std::getenv("KUVO_SAMPLES_DIR"); dir && *dir)
        return dir;
    return KUVO_SAMPLES_DIR;
}
inline std::string SamplePath(const std::string& name)
{
    return SamplesDir() + "/" + name;
}

}  // namespace kuvo_test
