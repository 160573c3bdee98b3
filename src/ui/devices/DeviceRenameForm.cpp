/*
 * Validates and stores a device alias for the rename dialog. start() loads the entry's id and
 * current alias, and setText() tracks edits. save() checks the trimmed text, then calls the
 * library's rename and waits for it to return; any std::exception becomes errorMessage, and
 * saved() is emitted only when no error remains.
 */
#include "DeviceRenameForm.h"

#include "devices/DeviceLibraryStore.h"

#include <exception>

namespace corvanta {

DeviceRenameForm::DeviceRenameForm(DeviceLibraryStore& library, QObject* parent)
    : QObject(parent)
    , m_library(library)
{
}

void DeviceRenameForm::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit changed();
}

void DeviceRenameForm::start(const QString& deviceId, const QString& alias)
{
    m_deviceId = deviceId;
    m_text = alias;
    m_errorMessage.clear();
    m_saving = false;
    emit changed();
}

void DeviceRenameForm::save()
{
    if (m_saving)
        return;
    const QString alias = m_text.trimmed();
    // The trimmed text is checked. For example, "  ab  " becomes "ab" and passes, and an all-space
    // text is rejected as empty. A text longer than kMaxLength (24) QString units is rejected
    // before the library is called.
    if (alias.isEmpty())
        m_errorMessage = QStringLiteral("别名不能为空。");
    else if (alias.size() > kMaxLength)
        m_errorMessage = QStringLiteral("别名最多 24 个字符。");
    else
        m_errorMessage.clear();
    if (!m_errorMessage.isEmpty()) {
        emit changed();
        return;
    }
    // While m_saving is set, a save() re-entered from a changed() handler returns at the first
    // check.
    m_saving = true;
    emit changed();
    try {
        m_library.rename(m_deviceId, alias);
    } catch (const std::exception& error) {
        m_errorMessage = QString::fromUtf8(error.what());
    }
    m_saving = false;
    emit changed();
    if (m_errorMessage.isEmpty())
        emit saved();
}

} // namespace corvanta
