// The store refuses text it may not hold, at every way in: invalid UTF-8,
// fields over their bounds, too many or too long tags. A refused batch stores
// nothing of itself.

#include "store/model/record_limits.h"

#include <gtest/gtest.h>

#include "store/database.h"
#include "store_test_util.h"

using namespace tarnel::store;

namespace {

TEST(RecordLimits, Utf8IsCheckedByCodePoint) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::size_t> chars;
    };
    const Row rows[] = {
        {"Empty", "", 0},
        {"Ascii", "abc", 3},
        {"Chinese", "丙寅甲子", 4},
        {"Emoji", "\xF0\x9F\x98\x80", 1},
        {"LoneContinuation", "a\x80", std::nullopt},
        {"CutSequence", "\xE4\xB8", std::nullopt},
        {"Overlong", "\xC0\xAF", std::nullopt},
        {"OverlongThreeBytes", "\xE0\x80\xAF", std::nullopt},
        {"Surrogate", "\xED\xA0\x80", std::nullopt},
        {"BeyondUnicode", "\xF4\x90\x80\x80", std::nullopt},
        {"Latin1Byte", "caf\xE9", std::nullopt},
    };
    for (const auto& r : rows) EXPECT_EQ(utf8Chars(r.text), r.chars) << r.name;
}

TEST(RecordLimits, TheStoreRefusesWhatItMayNotHold) {
    TempDir dir;
    Database db(dir.path / "db.sqlite");
    struct Row {
        const char* name;
        Qimen record;
        const char* message;
    };
    const std::vector<std::string> manyTags(51, "t");
    const Row rows[] = {
        {"InvalidUtf8", Qimen(1).withQuestion("问\xFF"), "无法保存：问题含有无效的文字编码（不是UTF-8），请重新输入"},
        {"LongQuestion", Qimen(1).withQuestion(std::string(2001, 'q')),
         "无法保存：问题超过2000个字的上限（现有2001个字）"},
        {"LongSummary", Qimen(1).withSummary(std::string(20001, 's')),
         "无法保存：摘要超过20000个字的上限（现有20001个字）"},
        {"TooManyTags", Qimen(1).withTags(manyTags), "无法保存：标签超过50个的上限（现有51个）"},
        {"LongTag", Qimen(1).withTags(std::vector<std::string>{std::string(51, 't')}),
         "无法保存：标签超过50个字的上限（现有51个字）"},
    };
    for (const auto& r : rows) {
        try {
            db.store(r.record);
            ADD_FAILURE() << r.name << ": stored";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), r.message) << r.name;
        }
        // In a batch, the good records before it are not stored either.
        EXPECT_THROW(db.store(std::vector<Qimen>{Qimen(2).withQuestion("好"), r.record}), StoreError) << r.name;
    }
    EXPECT_EQ(db.count(ChartKind::qimen), 0);

    // The bounds themselves are allowed, in characters rather than bytes.
    EXPECT_NO_THROW(db.store(Qimen(3).withQuestion(std::string(2000 * 3, 'x').replace(0, 6000, [] {
        std::string s;
        for (int i = 0; i < 2000; ++i) s += "问";
        return s;
    }()))));
    Liuyao::Fields bad;
    bad.question = "问";
    bad.zhuaGua = "乾为天";
    bad.tags = manyTags;
    EXPECT_THROW(db.store(Liuyao(bad)), StoreError);
    EXPECT_THROW(db.store(Bazi(1).withName(std::string(201, 'n'))), StoreError);
    EXPECT_EQ(db.count(ChartKind::liuyao) + db.count(ChartKind::bazi), 0);
}

}  // namespace
