/*
 * Checks how classifyBleError turns a thrown exception into a SensorTransportError code with user
 * text, which failures isUserActionable treats as needing user action, and the exact text of each
 * code. The parameterised cases wrap plain messages in std::runtime_error; the other tests cover
 * exceptions that are already transport errors, bridge errors, non-exception throws and null.
 */
#include "SensorTransportError.h"

#include "BleError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvanta {
namespace {

// One row: the thrown message, the code it must map to, and the user text the classified error
// must carry.
struct ClassificationCase {
    const char* message;
    SensorTransportErrorCode code;
    const char* expectedMessage;
};

class ClassifyBleErrorTest : public ::testing::TestWithParam<ClassificationCase> { };

TEST_P(ClassifyBleErrorTest, MapsMessageToCodeAndUserText)
{
    const auto& param = GetParam();
    // The same exception_ptr is compared with cause() below, so the classified error must keep the
    // original exception, not a copy.
    const auto cause = std::make_exception_ptr(std::runtime_error(param.message));
    const SensorTransportError classified = classifyBleError(cause);
    EXPECT_EQ(classified.code(), param.code);
    EXPECT_EQ(classified.message(), QString::fromUtf8(param.expectedMessage));
    EXPECT_EQ(classified.cause(), cause);
}

// The cases expect matching regardless of letter case ("NOT AUTHORIZED", "Powered Off"), and text
// that matches nothing, even an empty message, comes back as OperationFailed with the message
// unchanged.
INSTANTIATE_TEST_SUITE_P(Messages, ClassifyBleErrorTest,
    ::testing::Values(
        ClassificationCase {"Permission denied by user", SensorTransportErrorCode::PermissionDenied,
            "未获得蓝牙权限，请允许 Corvanta 使用附近设备后重试。"},
        ClassificationCase {"App is NOT AUTHORIZED to scan", SensorTransportErrorCode::PermissionDenied,
            "未获得蓝牙权限，请允许 Corvanta 使用附近设备后重试。"},
        ClassificationCase {"User selected Never ask again",
            SensorTransportErrorCode::PermissionPermanentlyDenied,
            "蓝牙权限已被永久拒绝，请前往系统设置为 Corvanta 开启附近设备权限。"},
        // Both words present: the permanent case wins because it is checked first.
        ClassificationCase {"permission permanently denied",
            SensorTransportErrorCode::PermissionPermanentlyDenied,
            "蓝牙权限已被永久拒绝，请前往系统设置为 Corvanta 开启附近设备权限。"},
        ClassificationCase {"Bluetooth is Powered Off", SensorTransportErrorCode::BluetoothDisabled,
            "手机蓝牙未开启，请开启蓝牙后重试。"},
        ClassificationCase {"adapter not enabled", SensorTransportErrorCode::BluetoothDisabled,
            "手机蓝牙未开启，请开启蓝牙后重试。"},
        ClassificationCase {"Connection failed with status 133", SensorTransportErrorCode::OperationFailed,
            "Connection failed with status 133"},
        ClassificationCase {"", SensorTransportErrorCode::OperationFailed, ""}));

TEST(SensorTransportErrorTest, ClassifyKeepsATransportErrorUnchanged)
{
    // Classifying an error that already is a SensorTransportError must keep its code and text and
    // attach no cause.
    const SensorTransportError original(SensorTransportErrorCode::Unsupported, QStringLiteral("不支持"));
    const auto classified = classifyBleError(std::make_exception_ptr(original));
    EXPECT_EQ(classified.code(), SensorTransportErrorCode::Unsupported);
    EXPECT_EQ(classified.message(), QStringLiteral("不支持"));
    EXPECT_EQ(classified.cause(), nullptr);
}

TEST(SensorTransportErrorTest, ClassifyReadsTheTextOfABridgeError)
{
    // A BleError's text is matched like a runtime_error message: "Access Denied" maps to
    // PermissionDenied.
    const auto classified
        = classifyBleError(std::make_exception_ptr(BleError(QStringLiteral("Access Denied"))));
    EXPECT_EQ(classified.code(), SensorTransportErrorCode::PermissionDenied);
}

TEST(SensorTransportErrorTest, OnlyTransportErrorsOtherThanOperationFailedAreUserActionable)
{
    using Code = SensorTransportErrorCode;
    // The code's text is streamed into the failure message to show which code failed.
    for (const Code code : {Code::Unsupported, Code::BluetoothDisabled, Code::PermissionDenied,
             Code::PermissionPermanentlyDenied})
        EXPECT_TRUE(
            isUserActionable(std::make_exception_ptr(SensorTransportError(code, QStringLiteral("x")))))
            << codeText(code).toStdString();
    // OperationFailed is the one code treated as transient.
    EXPECT_FALSE(isUserActionable(
        std::make_exception_ptr(SensorTransportError(Code::OperationFailed, QStringLiteral("x")))));
    // A bridge text that reads like a permission problem is still transient: only codes count.
    EXPECT_FALSE(isUserActionable(std::make_exception_ptr(BleError(QStringLiteral("permission denied")))));
    EXPECT_FALSE(isUserActionable(std::make_exception_ptr(std::runtime_error("boom"))));
    // A thrown non-exception value and a null pointer must both give false rather than throw.
    EXPECT_FALSE(isUserActionable(std::make_exception_ptr(42)));
    EXPECT_FALSE(isUserActionable(nullptr));
}

// These strings are checked exactly, so renaming one changes what the rest of the program
// receives.
TEST(SensorTransportErrorTest, CodeTextsAreTheWireNames)
{
    using Code = SensorTransportErrorCode;
    EXPECT_EQ(codeText(Code::Unsupported), "unsupported");
    EXPECT_EQ(codeText(Code::BluetoothDisabled), "bluetooth-disabled");
    EXPECT_EQ(codeText(Code::PermissionDenied), "permission-denied");
    EXPECT_EQ(codeText(Code::PermissionPermanentlyDenied), "permission-permanently-denied");
    EXPECT_EQ(codeText(Code::OperationFailed), "operation-failed");
}

} // namespace
} // namespace corvanta
