/*
 * Tests the built-in course catalogue: eight courses with unique ids and complete fields, lookup
 * by id, and filtering by category in catalogue order.
 */
#include "courses/CourseCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace corvanta {
namespace {

TEST(CourseCatalogTest, EveryCourseIsComplete)
{
    const auto& courses = builtinCourses();
    ASSERT_EQ(courses.size(), 8U);
    const auto categories = courseCategories();
    std::set<std::string> ids;
    for (const auto& course : courses) {
        EXPECT_TRUE(ids.insert(course.id).second) << course.id;
        EXPECT_FALSE(course.title.empty() || course.summary.empty() || course.cover.empty()) << course.id;
        // The search starts after the first category, so each course must name one of the others.
        // Filtering by 全部 returns all eight courses.
        EXPECT_NE(std::find(categories.begin() + 1, categories.end(), course.category), categories.end())
            << course.id;
        EXPECT_TRUE(course.level == "入门" || course.level == "进阶") << course.id;
        EXPECT_EQ(course.tags.size(), 3U) << course.id;
        EXPECT_GE(course.steps.size(), 5U) << course.id;
        for (const auto& step : course.steps)
            EXPECT_FALSE(step.title.empty() || step.detail.empty()) << course.id;
    }
    // findCourse returns a pointer into the catalogue, or nullptr for an unknown id. The second
    // lookup dereferences its result directly because that id must exist.
    const auto* wrist = findCourse("wrist-mobility-routine");
    ASSERT_NE(wrist, nullptr);
    EXPECT_EQ(wrist->steps.front().detail, "坐直后前臂平放桌面，手腕自然伸出桌沿，双手放松握空拳。");
    EXPECT_EQ(findCourse("resistance-band-shoulder-back")->steps.size(), 6U);
    EXPECT_EQ(findCourse("no-such-course"), nullptr);
}

TEST(CourseCatalogTest, CategoriesFilterInCatalogueOrder)
{
    const auto titles = [](std::string_view category) {
        std::vector<std::string> shown;
        for (const auto* course : coursesInCategory(builtinCourses(), category))
            shown.push_back(course->id);
        return shown;
    };
    EXPECT_EQ(titles("全部").size(), 8U);
    EXPECT_EQ(titles("上肢"),
        (std::vector<std::string> {
            "shoulder-circles-warmup", "baduanjin-style-upper-stretch", "resistance-band-shoulder-back"}));
    EXPECT_EQ(
        titles("手指"), (std::vector<std::string> {"finger-grip-release", "finger-dexterity-advanced"}));
    // An unknown category gives an empty list rather than the whole catalogue.
    EXPECT_TRUE(titles("不存在").empty());
}

} // namespace
} // namespace corvanta
