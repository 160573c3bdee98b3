#pragma once

#include "progress/ProgressReport.h"

#include <QString>

#include <optional>

namespace corvanta {

/// The one-page A4 progress report as a PDF, its text kept as text in an embedded CJK font (so a
/// reader can select and search it), and the sessions as CSV beside it.
class ProgressReportPdf {
public:
    /// The CSV's path for a PDF path: the same name with ".csv".
    static QString csvPathFor(const QString& pdfPath);

    /// Writes both files, each completely or not at all (an existing file stays as it was when writing
    /// fails). Returns the message to show when a file cannot be written, else nothing. Needs a
    /// QGuiApplication for fonts.
    static std::optional<QString> write(const QString& pdfPath, const ProgressSummary& summary,
        const ProgressReportText& text, const LocalCalendar& calendar);

    /// The first installed family of the interface's font stack.
    static QString fontFamily();
};

} // namespace corvanta
