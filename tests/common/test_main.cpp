#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer, freed memory is filled: an object of Qt's
// used after it was deleted is read by Qt's own code, which the sanitizer
// does not watch, and would otherwise still read as it was.
extern "C" const char* __asan_default_options()
{
    return "max_free_fill_size=4096:free_fill_byte=190";
}
#endif

int main(int argc, char** argv)
{
    // Tests never need a display; the offscreen platform keeps them headless.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
