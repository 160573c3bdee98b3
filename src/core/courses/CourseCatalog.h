#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

struct CourseStep {
    std::string title;
    std::string detail;
};

/// A built-in home-exercise course, followed from its illustrated steps.
struct Course {
    std::string id;
    std::string title;
    std::string summary;
    /// One of the categories after "全部".
    std::string category;
    /// "入门" or "进阶".
    std::string level;
    int durationMin = 0;
    std::vector<std::string> tags;
    /// One emoji.
    std::string cover;
    std::vector<CourseStep> steps;
    /// A safety line; empty when the course has none.
    std::string disclaimer;
};

/// The filter chips in display order; the first, "全部", shows every course.
[[nodiscard]] std::span<const std::string_view> courseCategories();
[[nodiscard]] const std::vector<Course>& builtinCourses();
/// The course with this id, or nullptr.
[[nodiscard]] const Course* findCourse(std::string_view id);
/// The courses of `catalogue` in this category, in catalogue order ("全部": all of them).
[[nodiscard]] std::vector<const Course*> coursesInCategory(
    const std::vector<Course>& catalogue, std::string_view category);

} // namespace corvanta
