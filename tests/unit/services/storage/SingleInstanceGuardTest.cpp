#include "storage/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace corvanta {
namespace {

class SingleInstanceGuardTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceGuardTest, OnlyTheFirstStartOverADirectoryRuns)
{
    auto first = std::make_unique<SingleInstanceGuard>(m_dir.path());
    EXPECT_TRUE(first->isFirst());

    SingleInstanceGuard second(m_dir.path());
    EXPECT_FALSE(second.isFirst());
    // The same directory written differently is still the same directory.
    SingleInstanceGuard third(m_dir.path() + QStringLiteral("/./"));
    EXPECT_FALSE(third.isFirst());
    const QString message = second.alreadyRunningMessage(false);
    EXPECT_TRUE(message.startsWith(QStringLiteral("科梵达已在运行"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::number(QCoreApplication::applicationPid())))
        << message.toStdString();

    QTemporaryDir other;
    EXPECT_TRUE(SingleInstanceGuard(other.path()).isFirst()) << "another directory is another instance";

    first.reset();
    EXPECT_TRUE(SingleInstanceGuard(m_dir.path()).isFirst()) << "the directory is free once the first ends";
}

TEST_F(SingleInstanceGuardTest, LockLeftByAVanishedProcessDoesNotBlock)
{
    // The lock file format of a process that no longer exists on this host.
    QFile lock(QDir(m_dir.path()).filePath(QString::fromLatin1(SingleInstanceGuard::kLockFileName)));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(0x7ffffff0) + "\ncorvanta\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_TRUE(SingleInstanceGuard(m_dir.path()).isFirst());
}

TEST_F(SingleInstanceGuardTest, LaterStartBringsTheFirstWindowForward)
{
    // The first copy answers from its own event loop, as the running application does.
    QThread thread;
    thread.start();
    QObject context;
    context.moveToThread(&thread);
    std::unique_ptr<SingleInstanceGuard> first;
    std::atomic<int> requests {0};
    QMetaObject::invokeMethod(
        &context,
        [&] {
            first = std::make_unique<SingleInstanceGuard>(m_dir.path());
            QObject::connect(first.get(), &SingleInstanceGuard::activationRequested, [&] { ++requests; });
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(first->isFirst());

    SingleInstanceGuard second(m_dir.path());
    ASSERT_FALSE(second.isFirst());
    EXPECT_TRUE(second.activateFirst());
    EXPECT_EQ(requests.load(), 1);
    EXPECT_TRUE(second.alreadyRunningMessage(true).contains(QStringLiteral("已切换到它的窗口")));

    QMetaObject::invokeMethod(
        &context, [&] { first.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    EXPECT_FALSE(second.activateFirst()) << "nobody answers once the first has ended";
}

} // namespace
} // namespace corvanta
