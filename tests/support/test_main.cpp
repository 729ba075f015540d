// Every test program runs inside a QApplication, as the player does.
#include "platform/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Windows in tests are real but off screen, unless a test asks otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::PrepareApplication();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
