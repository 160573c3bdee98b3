/*
 * Declares the course detail view-model. QML reads its course fields and check-in state as
 * properties that all notify through changed, and calls open, checkIn, back and backToList.
 * Services bundles the references it keeps, together with a catalogue it moves in, which defaults
 * to builtinCourses.
 */
#pragma once

#include "RowListModel.h"
#include "courses/CalendarDayWatch.h"
#include "courses/CourseCatalog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

class CourseCheckInRepository;
class Delay;
class LocalDay;
class Router;

/// View-model of a course page ("/courses/:courseId"): the course with its steps and today's check-in.
class CourseDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString notFoundText READ notFoundText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString cover READ cover NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(QString disclaimer READ disclaimer NOTIFY changed)
    /// Roles: number, title, detail.
    Q_PROPERTY(corvanta::RowListModel* steps READ steps CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool done READ done NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(bool canCheckIn READ canCheckIn NOTIFY changed)
    Q_PROPERTY(bool hasHistory READ hasHistory NOTIFY changed)
    Q_PROPERTY(QString historyText READ historyText NOTIFY changed)
    Q_PROPERTY(QString recentText READ recentText NOTIFY changed)

public:
    // Compared against Router::page() to decide whether this page is showing.
    static constexpr const char* kPage = "CourseDetailView";

    // The referenced objects must outlive the view-model; only catalogue is moved into it.
    struct Services {
        Router& router;
        CourseCheckInRepository& checkIns;
        LocalDay& calendar;
        Delay& delay;
        // Defaults to the built-in list; passing another list shows different courses.
        std::vector<Course> catalogue = builtinCourses();
    };

    // Starts with no course and an idle watch until a route reaches this page.
    explicit CourseDetailViewModel(Services services, QObject* parent = nullptr);

    [[nodiscard]] bool found() const { return m_course != nullptr; }
    [[nodiscard]] QString notFoundText() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QString cover() const;
    [[nodiscard]] QString durationText() const;
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] QStringList chips() const;
    [[nodiscard]] QString disclaimer() const;
    // The model is a member, so the pointer stays valid for the view-model's lifetime, which
    // matches CONSTANT.
    [[nodiscard]] RowListModel* steps() { return &m_steps; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool done() const;
    [[nodiscard]] QString error() const { return m_error; }
    // The icon follows done() alone, so it shows ○ while loading.
    [[nodiscard]] QString statusIcon() const { return done() ? QStringLiteral("✔") : QStringLiteral("○"); }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString buttonText() const;
    // All four conditions must hold; after a successful check-in done() is true, so the button
    // stays disabled for the rest of that day.
    [[nodiscard]] bool canCheckIn() const { return found() && !m_loading && !m_busy && !done(); }
    [[nodiscard]] bool hasHistory() const { return !m_days.empty(); }
    [[nodiscard]] QString historyText() const;
    [[nodiscard]] QString recentText() const;

    /// Shows the course with this id and reads its check-ins.
    Q_INVOKABLE void open(const QString& courseId);
    /// Records today for this course, unless that is not possible now.
    Q_INVOKABLE void checkIn();
    /// Back in history when there is a previous page, otherwise to the course list.
    Q_INVOKABLE void back();
    // Unlike back, this always pushes the course list whatever the history holds.
    Q_INVOKABLE void backToList();

signals:
    // One signal serves every property, so any change makes QML reread all of them.
    void changed();

private:
    // Starts or stops the day watch depending on whether the new page is this one.
    void onRoute();
    void reloadDays();

    Router& m_router;
    CourseCheckInRepository& m_checkIns;
    LocalDay& m_calendar;
    std::vector<Course> m_catalogue;
    // Built from the same calendar and delay; it runs only while this page is showing.
    CalendarDayWatch m_watch;
    QString m_courseId;
    // Points into m_catalogue; null when the id was not found.
    const Course* m_course = nullptr;
    // Day keys recorded for the open course, in the ledger's order.
    std::vector<std::string> m_days;
    // Key of the day last read from the calendar, compared against m_days.
    std::string m_todayKey;
    bool m_loading = false;
    bool m_busy = false;
    QString m_error;
    // Role names in the column order of the rows that open builds.
    RowListModel m_steps {{"number", "title", "detail"}};
};

} // namespace corvanta
