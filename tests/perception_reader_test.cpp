// The S-expression reader and the predicate operations the handlers use.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "perception/sexpreader.h"
#include "tests/support/fixtures.h"

namespace {

// The tree written back as text with single spaces, to compare shapes.
std::string Render(const SexpNodes& nodes, std::uint32_t i) {
    std::string out;
    // Follows the siblings in a loop and goes into children by recursion. kNoNode ends both, so a
    // list without children comes out as "()".
    for (; i != kNoNode; i = nodes[i].next) {
        if (!out.empty()) out += ' ';
        out += nodes[i].isList ? "(" + Render(nodes, nodes[i].child) + ")" : std::string(nodes[i].atom);
    }
    return out;
}

TEST(SexpReader, AcceptsWellFormedMessagesOnly) {
    struct Case {
        const char* text;
        bool accepted;
        const char* tree;
    };
    // Tab, line feed and carriage return separate atoms like a blank, while other control bytes
    // reject the text. So does an atom outside any list, before or after a good one.
    const Case cases[] = {
        {"(time (now 43.52))(GS (t 0.00) (pm BeforeKickOff))", true,
         "(time (now 43.52)) (GS (t 0.00) (pm BeforeKickOff))"},
        {"  (a\tb)\n(c)\r\n", true, "(a b) (c)"},
        {"(a(b)c)", true, "(a (b) c)"},
        {"()", true, "()"},
        {"((a) b)", true, "((a) b)"},
        {"", false, ""},
        {"   ", false, ""},
        {"(a b", false, ""},
        {"(a))", false, ""},
        {"(a) )", false, ""},
        {")(a)", false, ""},
        {"abc", false, ""},
        {"(a) b", false, ""},
        {"b (a)", false, ""},
        {"(a)(b", false, ""},
        {"(a \x01 b)", false, ""},
        {"(a b\x7f)", false, ""},
    };
    // One reader for all cases: a rejected text must also clear the tree that an accepted one left
    // before it.
    SexpReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reader.Read(c.text), c.accepted);
        EXPECT_EQ(Render(reader.Nodes(), reader.First()), c.tree);
        EXPECT_EQ(reader.Predicates().empty(), !c.accepted);
    }
}

TEST(SexpReader, NulByteInsideTheTextRejectsIt) {
    SexpReader reader;
    // The length is given because a view made from the bare literal would end at the NUL and hold
    // only "(a".
    EXPECT_FALSE(reader.Read(std::string_view("(a\0b)", 5)));
}

TEST(SexpReader, AtomsAreViewsIntoTheMessage) {
    std::string text = "(HJ (n hj1) (ax -12.50))";
    SexpReader reader;
    ASSERT_TRUE(reader.Read(text));
    for (const SexpNode& node : reader.Nodes()) {
        // Only atoms carry text, so only they can be checked against the message's bounds. As
        // views they are good no longer than the message itself.
        if (node.isList) continue;
        EXPECT_GE(node.atom.data(), text.data());
        EXPECT_LE(node.atom.data() + node.atom.size(), text.data() + text.size());
    }
}

TEST(SexpReader, WarmReaderKeepsItsStorage) {
    // Once the reader has seen the largest message, no later message may need
    // new storage: the node array stays where it is.
    SexpReader reader;
    std::vector<std::string> messages;
    for (const std::string& set : FixtureSets()) {
        for (std::string& m : FixtureMessages(set)) messages.push_back(std::move(m));
    }
    ASSERT_FALSE(messages.empty());
    // The first pass lets the storage grow to what the largest message needs; the second pass must
    // then leave it alone.
    for (const std::string& m : messages) reader.Read(m);
    const SexpNode* storage = reader.Nodes().data();
    std::size_t capacity = reader.Capacity();
    for (const std::string& m : messages) {
        ASSERT_TRUE(reader.Read(m));
        ASSERT_EQ(reader.Nodes().data(), storage);
        ASSERT_EQ(reader.Capacity(), capacity);
    }
}

TEST(ReadNumber, WholeAtomMustBeANumber) {
    struct Case {
        const char* atom;
        bool isFloat;
        float f;
        bool isInt;
        int i;
    };
    // The int reading takes whole numbers only, so "0.00" fails there. "99999999999" is too large
    // for an int but not for a float, and "1e999" is too large for both.
    const Case cases[] = {
        {"0.00", true, 0, false, 0},
        {"-25.70", true, -25.7f, false, 0},
        {"2", true, 2, true, 2},
        {"-3", true, -3, true, -3},
        {"1e-06", true, 1e-06f, false, 0},
        {"12.5abc", false, 0, false, 0},
        {"7abc", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"nan", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"99999999999", true, 1e11f, false, 0},
        {"- 1", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atom);
        // No case holds 42, so finding it afterwards shows that a failed read left the target as
        // it was.
        float f = 42;
        int i = 42;
        EXPECT_EQ(ReadNumber(c.atom, f), c.isFloat);
        EXPECT_EQ(f, c.isFloat ? c.f : 42);
        EXPECT_EQ(ReadNumber(c.atom, i), c.isInt);
        EXPECT_EQ(i, c.isInt ? c.i : 42);
    }
    float negativeZero = 1;
    ASSERT_TRUE(ReadNumber("-0.00", negativeZero));
    // -0 and 0 compare equal, so only the sign bit can tell whether the minus was kept.
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(ReadNumber, SameFloatsAsFromChars) {
    // The short decimals the server writes take a quicker road than
    // from_chars; they must land on exactly the same float, sign of zero
    // included.
    auto same = [](const std::string& text) {
        float ours = 0, reference = 0;
        bool read = ReadNumber(text, ours);
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), reference);
        // from_chars is content with a number at the front: for "12a" it stops after the 2 without
        // an error. Only a read that reaches the end counts, as in ReadNumber.
        bool referenceRead = ec == std::errc() && ptr == text.data() + text.size();
        if (read != referenceRead) return false;
        // Compares bytes because == would let -0 pass for 0. When both refuse the text there is no
        // value to compare.
        return !read || std::memcmp(&ours, &reference, sizeof ours) == 0;
    };
    char text[32];
    // Covers -20000 to 20000 in steps of 0.07, each printed with 0 to 4 decimals. The value -0.02,
    // for one, gives "-0" without decimals, so the sign of zero is tested here too.
    for (int i = -2000000; i <= 2000000; i += 7) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            std::snprintf(text, sizeof text, "%.*f", decimals, i / 100.0);
            ASSERT_TRUE(same(text)) << text;
        }
    }
    // Edges where a short cut could go wrong: many digits, missing digits, exponents, and
    // 16777217, the first whole number a float cannot hold. Some are no valid number, such as
    // "+1", which from_chars refuses; what counts is that both agree.
    const char* odd[] = {"-0",      "-0.00",      "0000012.5", "9999999",   "99999999", "1234567.8", "0.0000001",
                         "1.",      ".5",         "-.5",       "1.2.3",     "--1",      "-",         "1e5",
                         "1E-3",    "0.12345678", "3.4e38",    "3.5e38",    "1e-46",    "12a",       "0x10",
                         "1234.56", "16777217",   "1677721.7", "0.3333333", "+1",       "9.9999999"};
    for (const char* t : odd) EXPECT_TRUE(same(t)) << t;
}

TEST(Predicate, NameAndParameterIteration) {
    SexpReader reader;
    ASSERT_TRUE(reader.Read("(hear 12.3 self sk5IVD)(() x)"));
    auto it = reader.Predicates().begin();
    Predicate hear = *it;
    EXPECT_EQ(hear.name, "hear");
    std::vector<std::string> values;
    // Iteration starts behind the name, so "hear" itself is not among the values.
    for (auto p = hear.begin(); p != hear.end(); ++p) values.emplace_back((*p).atom);
    EXPECT_EQ(values, (std::vector<std::string>{"12.3", "self", "sk5IVD"}));
    ++it;
    // A predicate that begins with a list has no atom to be its name. It is still listed, with an
    // empty name.
    EXPECT_EQ((*it).name, "");
}

TEST(Predicate, FindParameterSearchesTheWholeListItIsIn) {
    SexpReader reader;
    ASSERT_TRUE(reader.Read("(P (team KVTN) (id 4) (head (pol 3 10 -2)) (x) 9)"));
    Predicate p = *reader.Predicates().begin();
    Predicate::Iterator it = p.begin();
    ++it;
    ++it;  // at (head ...), yet the search starts from the list's beginning
    ASSERT_TRUE(p.FindParameter(it, "team"));
    std::string_view team;
    EXPECT_TRUE(p.GetValue(it, team));
    EXPECT_EQ(team, "KVTN");

    // Into head, then pol inside it, then the three values in turn.
    it = p.begin();
    ASSERT_TRUE(p.FindParameter(it, "head"));
    // The first search leaves the iterator behind the name "head", inside that list, so this one
    // looks among head's own elements. It ends at the 3, ready for the reads that follow.
    ASSERT_TRUE(p.FindParameter(it, "pol"));
    float d = 0, h = 0, v = 0, extra = 0;
    // The reads must run in this order, as each one moves the iterator on by one value.
    EXPECT_TRUE(p.AdvanceValue(it, d) && p.AdvanceValue(it, h) && p.AdvanceValue(it, v));
    EXPECT_FALSE(p.AdvanceValue(it, extra));
    EXPECT_EQ(d, 3);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(v, -2);

    it = p.begin();
    EXPECT_FALSE(p.FindParameter(it, "pol"));  // not at this level
    EXPECT_FALSE(p.FindParameter(it, "9"));    // an atom is not a parameter
    ASSERT_TRUE(p.FindParameter(it, "x"));     // a name without values
    // The search succeeds although there is nothing to read: finding a name does not promise a
    // value behind it.
    EXPECT_TRUE(it.AtEnd());
    EXPECT_FALSE(p.GetValue(it, team));
}

TEST(Predicate, ReadsFailOnListsMissingValuesAndNonNumbers) {
    SexpReader reader;
    ASSERT_TRUE(reader.Read("(GS (unum 7) (team left) (t 1.5x) (sub (a)))"));
    Predicate p = *reader.Predicates().begin();
    int unum = 0;
    float t = 5;
    std::string_view text;
    EXPECT_TRUE(p.GetValue(p.begin(), "unum", unum));
    EXPECT_EQ(unum, 7);
    EXPECT_FALSE(p.GetValue(p.begin(), "team", unum));
    EXPECT_FALSE(p.GetValue(p.begin(), "t", t));
    // "1.5x" starts like a number, yet no part of it may reach the target.
    EXPECT_EQ(t, 5);
    EXPECT_FALSE(p.GetValue(p.begin(), "sub", text));  // the value is a list
    EXPECT_FALSE(p.GetValue(p.begin(), "missing", text));

    Predicate::Iterator it = p.begin();
    // Unlike FindParameter, this stops at the first element of the list, the name included. The
    // name must be read past before the 7 can be.
    EXPECT_TRUE(p.DescentList(it));
    EXPECT_TRUE(p.AdvanceValue(it, text));
    EXPECT_EQ(text, "unum");
    // Kept to show that a failed descent does not move the iterator; the read of the 7 below
    // depends on that.
    Predicate::Iterator at7 = it;
    EXPECT_FALSE(p.DescentList(it));  // an atom is not a list
    EXPECT_TRUE(it == at7);
    EXPECT_TRUE(p.AdvanceValue(it, unum));
    EXPECT_TRUE(it.AtEnd());
    EXPECT_FALSE(p.AdvanceValue(it, unum));  // a failed read stays put
    EXPECT_TRUE(it.AtEnd());
}

}  // namespace
