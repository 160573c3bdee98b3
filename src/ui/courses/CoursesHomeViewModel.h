#pragma once

#include "RowListModel.h"
#include "courses/CalendarDayWatch.h"
#include "courses/CheckInLedger.h"
#include "courses/CourseCatalog.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

class CourseCheckInRepository;
class Delay;
class LocalDay;
class Router;

/// View-model of the course list ("/courses"): the check-in summary, the category filter and the cards.
/// It reads the check-ins each time the page is entered and again when the local date changes.
class CoursesHomeViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(int todayCount READ todayCount NOTIFY changed)
    Q_PROPERTY(int streak READ streak NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString storageNote READ storageNote NOTIFY changed)
    Q_PROPERTY(QString category READ category NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    /// Roles: label, selected.
    Q_PROPERTY(corvanta::RowListModel* categories READ categories CONSTANT)
    /// Roles: courseId, title, summary, cover, durationText, chips, checkedToday, stateText, accessibleLabel.
    Q_PROPERTY(corvanta::RowListModel* courses READ courses CONSTANT)

public:
    static constexpr const char* kPage = "CoursesHomeView";

    struct Services {
        Router& router;
        CourseCheckInRepository& checkIns;
        LocalDay& calendar;
        Delay& delay;
        std::vector<Course> catalogue = builtinCourses();
    };

    explicit CoursesHomeViewModel(Services services, QObject* parent = nullptr);

    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] int todayCount() const { return m_stats.today; }
    [[nodiscard]] int streak() const { return m_stats.streak; }
    [[nodiscard]] int total() const { return m_stats.total; }
    [[nodiscard]] QString storageNote() const;
    [[nodiscard]] QString category() const { return m_category; }
    [[nodiscard]] bool empty() const { return m_courses.rowCount() == 0; }
    [[nodiscard]] RowListModel* categories() { return &m_categories; }
    [[nodiscard]] RowListModel* courses() { return &m_courses; }

    /// Reads the check-ins again and shows every course.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectCategory(const QString& category);
    Q_INVOKABLE void openCourse(const QString& courseId);

signals:
    void changed();

private:
    void onRoute();
    void reload();
    void rebuild();

    Router& m_router;
    CourseCheckInRepository& m_checkIns;
    LocalDay& m_calendar;
    std::vector<Course> m_catalogue;
    CalendarDayWatch m_watch;
    CheckInLedger m_ledger;
    CheckInStats m_stats;
    DayKey m_today;
    bool m_loaded = false;
    QString m_category;
    RowListModel m_categories {{"label", "selected"}};
    RowListModel m_courses {{"courseId", "title", "summary", "cover", "durationText", "chips", "checkedToday",
        "stateText", "accessibleLabel"}};
};

} // namespace corvanta
