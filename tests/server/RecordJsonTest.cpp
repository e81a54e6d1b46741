// The saved documents are written straight from the records' field lists, without the
// value `records::encode` builds. Both ways must give the same text byte for byte (a
// digest of the text decides whether a row is written), over every kind of field and
// every flag, and the text must read back as the value.

#include "Harness.h"

#include "server/Doc.h"
#include "server/Player.h"
#include "server/SocialDocs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Value;
using herogrid::server::Player;

// A nested record: a whole number and an optional text.
struct Inner {
    int64_t n = 0;
    std::string s;
    static constexpr auto fields() {
        return std::tuple{records::required("n", &Inner::n), records::optionalText("s", &Inner::s)};
    }
    bool operator==(const Inner&) const = default;
};

// Every kind of field and every flag, named in no order of their names (capitals sort
// before small letters, '#' before both, as in a map's keys), so the writer has to put
// them in the order a map keeps.
struct Every {
    int64_t whole = 0;
    bool flag = false;
    double real = 0;
    std::string text;
    std::string loose;
    std::string digits;
    int64_t clients = 0;
    std::optional<int64_t> servers;
    std::optional<std::string> maybe;
    Inner inner;
    std::vector<Inner> list;
    std::array<int64_t, 3> three{};
    std::map<int64_t, int64_t> keyed;
    std::map<int64_t, std::map<int64_t, bool>> byPlace;
    std::map<std::string, int64_t> named;
    std::map<int64_t, int64_t> gems;
    std::vector<std::string> digitList;
    std::vector<double> reals;
    std::optional<Inner> maybeInner;
    int64_t mark = 0;

    static constexpr auto fields() {
        using R = Every;
        using namespace records;
        return std::tuple{required("zWhole", &R::whole),
                          required("flag", &R::flag),
                          optional("Real", &R::real),
                          requiredText("text", &R::text),
                          optionalText("loose", &R::loose, kLooseText),
                          optionalText("digits", &R::digits, kDigitsAsNumber),
                          clientOwn("clients", &R::clients),
                          optional("servers", &R::servers).with(kServerOwn),
                          optional("maybe", &R::maybe),
                          required("#inner", &R::inner),
                          optional("list", &R::list),
                          optional("three", &R::three),
                          optional("keyed", &R::keyed),
                          optional("byPlace", &R::byPlace).with(kAsList),
                          optional("named", &R::named),
                          optional("gems", &R::gems).wrapped("mItemID"),
                          optional("digitList", &R::digitList).with(kDigitsAsNumber),
                          optional("reals", &R::reals),
                          optional("maybeInner", &R::maybeInner),
                          optional("mark", &R::mark).with(kZeroOne)};
    }
};

// A record that keeps which optional fields it carried.
struct Carried {
    int64_t a = 0;
    int64_t b = 0;
    std::string c;
    std::map<int64_t, int64_t> d;
    Inner e;
    records::Presence presence;
    static constexpr auto fields() {
        using R = Carried;
        using namespace records;
        return std::tuple{required("a", &R::a), optional("b", &R::b), optionalText("c", &R::c), optional("d", &R::d),
                          optional("e", &R::e)};
    }
};

// A record of positions, listed out of their order.
struct Placed {
    std::string key;
    int64_t n = 0;
    bool on = false;
    std::optional<int64_t> fourth;
    records::Presence presence;
    static constexpr auto fields() {
        using R = Placed;
        return std::tuple{records::requiredAt(1, &R::key), records::optionalAt(3, &R::on),
                          records::optionalAt(2, &R::n), records::optionalAt(4, &R::fourth)};
    }
};

// A record of positions that may write none of them.
struct NothingPlaced {
    std::optional<int64_t> x;
    static constexpr auto fields() { return std::tuple{records::optionalAt(1, &NothingPlaced::x)}; }
};

std::string viaValue(const Value& v) {
    std::string text;
    herogrid::server::appendJson(text, v);
    return text;
}

struct Shape {
    std::string what;
    std::string written;  // straight from the field list
    Value encoded;        // by `records::encode`
};

template <class R>
Shape shape(std::string what, const R& record) {
    Shape s{std::move(what), {}, records::encode(record)};
    records::json::append(s.written, record);
    return s;
}

// The same text as the value makes, and a text that reads back as what the engine's own
// JSON makes of the value (a real that is not finite as nil, bytes that are not UTF-8 as
// U+FFFD): that the engine decides, whatever pieces the two writers share.
void expectSame(const Shape& s) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.written, viaValue(s.encoded));
    auto back = Value::fromJson(s.written, nullptr, true);
    auto engines = Value::fromJson(s.encoded.toJson(true), nullptr, true);
    ASSERT_TRUE(back) << s.written;
    ASSERT_TRUE(engines);
    EXPECT_EQ(*back, *engines) << s.written;
}

Every everyFilled() {
    Every e;
    e.whole = INT64_MIN;
    e.flag = true;
    e.real = 0.1;
    e.text = "q\" b\\ nl\n";
    e.loose = "7";
    e.digits = "20240601";
    e.clients = 5;
    e.servers = 9;
    e.maybe = "";
    e.inner = {-3, "in"};
    e.list = {{1, ""}, {2, "two"}};
    e.three = {1, -2, INT64_MAX};
    e.keyed = {{-1, 1}, {0, 0}, {2, 2}};
    e.byPlace = {{1, {{1, true}, {2, false}}}, {2, {}}};
    e.named = {{"b", 2}, {"#a", 1}, {"", 0}, {"B", 3}};
    e.gems = {{1, 16}, {3, 17}};
    e.digitList = {"1", "01", "x"};
    e.reals = {1.0, -0.0, 2.5e-8};
    e.maybeInner = Inner{4, ""};
    e.mark = 7;  // a mark is written as 0 or 1, whatever number it holds
    return e;
}

TEST(RecordJson, EveryKindOfFieldAndFlagIsWrittenAsTheValueWouldBe) {
    std::vector<Shape> shapes;
    shapes.push_back(shape("all at their defaults", Every{}));
    shapes.push_back(shape("all filled", everyFilled()));
    auto holes = everyFilled();
    // A map that is to be a list but has holes, or does not start at 1, stays a map.
    holes.byPlace = {{1, {{1, true}, {3, false}}}, {3, {{2, true}}}};
    shapes.push_back(shape("lists with holes", holes));
    auto late = everyFilled();
    late.byPlace = {{2, {{2, true}}}};
    shapes.push_back(shape("a list that starts at 2", late));
    auto texts = everyFilled();
    texts.text = "quote \" backslash \\ slash / cr \r tab \t bs \b ff \f bell \a nul " + std::string(1, '\0') + " del \x7f";
    texts.loose = "勇者 é 🐉 \u2028";
    texts.named = {{"a\"b", 1}, {"##", 2}, {"勇", 3}};
    texts.inner.s = "a\xff b\xc0\xaf c\xed\xa0\x80 d\xe4\xb8 e\xf4\x90\x80\x80 f\xf0\x9f\x90 g\xe0\x80 h\xf8 i\xe4";
    shapes.push_back(shape("texts to escape and bytes that are not UTF-8", texts));
    auto numbers = everyFilled();
    numbers.reals = {0.1, 1.0, -0.0, 1e300, 2.5e-8, 123456.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 5e-324};
    numbers.real = 1e21;
    shapes.push_back(shape("reals", numbers));
    for (const char* digits : {"0", "-1", "+5", "007", "-0", "", "12a", " 1", "9223372036854775807",
                               "-9223372036854775808", "9223372036854775808", "1e3"}) {
        auto d = everyFilled();
        d.digits = digits;
        d.digitList = {digits};
        shapes.push_back(shape(std::string("digits \"") + digits + "\"", d));
    }

    Carried carried;
    shapes.push_back(shape("carrying nothing, at the defaults", carried));
    carried.c = "set";
    carried.d = {{1, 1}};
    shapes.push_back(shape("carrying nothing, with values", carried));
    Carried marked;
    records::carry(marked, &Carried::b, &Carried::c, &Carried::d, &Carried::e);
    shapes.push_back(shape("carrying its defaults", marked));

    shapes.push_back(shape("positions, the optional ones absent", Placed{"k"}));
    Placed gap{"k"};
    gap.fourth = 4;
    shapes.push_back(shape("positions with a gap", gap));
    Placed full{"k", 2, true, 4};
    shapes.push_back(shape("every position", full));
    Placed flagged{"k"};
    records::carry(flagged, &Placed::on);
    shapes.push_back(shape("a carried flag at its default", flagged));
    shapes.push_back(shape("positions, none written", NothingPlaced{}));
    shapes.push_back(shape("positions, one written", NothingPlaced{7}));

    shapes.push_back(shape("a list of records", std::vector<Inner>{{1, "a"}, {2, ""}}));
    shapes.push_back(shape("no records", std::vector<Inner>{}));
    shapes.push_back(shape("records by number", std::map<int64_t, Inner>{{-5, {1, "a"}}, {10, {2, ""}}}));
    for (const auto& s : shapes) expectSame(s);
}

// The exact text, where the two writers share their pieces: escapes, reals, keys.
TEST(RecordJson, TheTextOfEscapesRealsAndKeysIsPinned) {
    struct Case {
        const char* what;
        std::string written;
        const char* text;
    };
    auto inner = [](std::string s) {
        std::string out;
        records::json::append(out, Inner{0, std::move(s)});
        return out;
    };
    auto named = [](std::map<std::string, int64_t> m) {
        Every e;
        e.named = std::move(m);
        std::string out;
        records::json::detail::value(out, e.named, records::kPlain);
        return out;
    };
    std::string reals;
    records::json::detail::value(reals, std::vector<double>{0.1, 1.0, -0.0, 1e300, 2.5e-8, 123456.0, std::nan("")},
                                 records::kPlain);
    std::string digits;
    records::json::detail::value(digits, std::vector<std::string>{"20240601", "+5", "007", "-0", "-12", "-9223372036854775808"},
                                 records::kDigitsAsNumber);
    std::string keyed;
    records::json::detail::value(keyed, std::map<int64_t, int64_t>{{-3, 1}, {7, 2}}, records::kPlain);
    const Case cases[] = {
        {"escapes", inner("q\" b\\ \n\r\t\b\f \x01\x1f\x7f /"), R"({"n":0,"s":"q\" b\\ \n\r\t\b\f \u0001\u001f)" "\x7f" R"( /"})"},
        {"UTF-8 kept, the rest replaced", inner("勇\xff\xc0\xaf\xed\xa0\x80\xe4\xb8"),
         "{\"n\":0,\"s\":\"勇\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"}"},
        {"reals", reals, "[0.1,1.0,-0.0,1e+300,2.5e-08,123456.0,null]"},
        {"digits", digits, R"([20240601,"+5","007","-0",-12,"-9223372036854775808"])"},
        {"text keys", named({{"#a", 1}, {"b\"", 2}, {"B", 3}}), R"({"##a":1,"B":3,"b\"":2})"},
        {"number keys", keyed, R"({"#-3":1,"#7":2})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.written, c.text) << c.what;
}

// The records the server saves, as it makes them and as play changes them.
TEST(RecordJson, ThePlayersDocumentIsWrittenAsItsValueWouldBe) {
    const auto& design = herogrid::test::Harness::shippedDesign();
    ASSERT_EQ(herogrid::test::Harness::shippedDesignProblem(), "");
    Player p = herogrid::server::newRole(10001, "安 \"引号\"", 2, "20240601", 1717243200, design);
    p.record.mMapData.star[1][3] = 2;
    p.record.mMapData.star[2].erase(4);  // a chapter with a hole
    p.record.mUnionContributeDate = "20240601";
    p.record.mSignDate = 20240601;
    p.record.mPvpBuyItemCount = {{"ID_1", 1}, {"ID_12", 0}};
    p.record.mUnionShopTable["ID_1"] = UnionStock{"ID_4", 2};
    p.record.mUnionStoreItem = {{3, 1}};
    p.record.mUnionFightMap = {{2, 1}};
    p.bag[500] = herogrid::server::itemStack(3, 16, 2);
    ItemRecord piece = herogrid::server::equipmentPiece(7, 3, {1, 2, 3, 4}, 10);
    piece.mHoleCount = 2;
    piece.mEmbedGem = {{1, 16}};
    p.bag[501] = piece;
    p.tasks[1].mProgress = 2;
    p.mails.back().mOtherData->mItemList->clear();
    StoredMail report = p.mails.front();
    report.mIndex = 9;
    report.mOtherData = StoredMailGift{};
    report.mOtherData->mUserID = 10002;
    p.mails.push_back(report);
    StoredMail plain = report;
    plain.mOtherData.reset();
    plain.mContent = "没有附件\n";
    p.mails.push_back(plain);
    IdleResult idle{"2小时5分", 25, 0, 600, 120, {{1, 1}, {3, 2}}, {7, 8}};
    p.pendingIdle = PendingIdleResult{2, 4, idle};
    p.forgeOffers = {piece, piece, piece};
    p.forgeOffers[1].mItemID = 102;
    StoredShops shops;
    shops.roll = 3;
    shops.shop1 = std::vector<ShopOfferRecord>(2);
    shops.shop1->front().ItemId = "1001";
    shops.shop1->back().ItemId = "1002";
    shops.shop3 = std::vector<ShopOfferRecord>{};
    p.shop = shops;

    const Value doc = p.toDocument();
    const std::string text = p.documentText();
    EXPECT_EQ(text, viaValue(doc));
    EXPECT_EQ(Value::fromJson(text, nullptr, true), doc);
    // Piece by piece, for a shorter message when one differs.
    for (const auto& [key, part] : doc.asMap()) {
        const std::string name = std::get<std::string>(key);
        std::string one = viaValue(Value(Value::Map{{key, part}}));
        EXPECT_NE(text.find(one.substr(1, one.size() - 2)), std::string::npos) << name;
    }

    std::vector<Shape> shapes;
    for (const auto& m : p.mails) {
        Shape s{"mail " + std::to_string(m.mIndex), {}, herogrid::server::mailDocument(m)};
        herogrid::server::appendMail(s.written, m);
        shapes.push_back(std::move(s));
    }
    for (const IdleResult& r : {idle, IdleResult{"1", 0, 0, 0, 0, {}, {}}}) {
        Shape s{"idle result " + r.time, {}, herogrid::server::idleResultDocument(r)};
        herogrid::server::appendIdleResult(s.written, r);
        shapes.push_back(std::move(s));
    }
    UnionSummary entry{3, "公会", 10, 2, 30, true, "", 4};
    shapes.push_back(shape("a guild list entry, its place the client's own", entry));
    StoredGuild guild;
    guild.mUnionID = 2;
    guild.mUnionName = "晨星";
    shapes.push_back(shape("a stored guild's fields", guild));
    for (const auto& s : shapes) expectSame(s);

    Player none;
    none.userId = 10002;
    EXPECT_EQ(none.documentText(), viaValue(none.toDocument())) << "an account without a role";
}

}  // namespace
