// Our reader against sfsexp, the S-expression library SimSpark's own parser
// is built on: on every recorded message and on damaged copies of them, both
// accept the same tree of atoms or both reject.
#include <gtest/gtest.h>

#include <sfsexp/sexp.h>

#include <cstring>
#include <random>
#include <string>

#include "perception/sexpreader.h"
#include "tests/support/fixtures.h"

namespace {

// A tree as text: lists in brackets, atoms in angle brackets.
void Shape(const sexp_t* s, std::string& out) {
    for (; s != nullptr; s = s->next) {
        if (s->ty == SEXP_LIST) {
            out += '[';
            Shape(s->list, out);
            out += ']';
        } else {
            out += '<';
            out.append(s->val, std::strlen(s->val));
            out += '>';
        }
    }
}

void Shape(const SexpNodes& nodes, std::uint32_t i, std::string& out) {
    for (; i != kNoNode; i = nodes[i].next) {
        if (nodes[i].isList) {
            out += '[';
            Shape(nodes, nodes[i].child, out);
            out += ']';
        } else {
            out += '<';
            out += nodes[i].atom;
            out += '>';
        }
    }
}

// sfsexp reads one expression at a time. A message is accepted when it is
// read to its end without an error, nothing is left half read, and every
// top-level expression is a list (a predicate). Returns false to reject.
bool SfsexpShape(std::string text, std::string& out) {
    pcont_t* cc = init_continuation(text.data());
    bool lists = true;
    int count = 0;
    for (;;) {
        sexp_t* s = iparse_sexp(text.data(), text.size(), cc);
        if (s == nullptr) break;
        ++count;
        lists = lists && s->ty == SEXP_LIST;
        if (s->ty == SEXP_LIST) {
            out += '[';
            Shape(s->list, out);
            out += ']';
        }
        destroy_sexp(s);
    }
    bool complete = cc->error == SEXP_ERR_INCOMPLETE && cc->depth == 0 && cc->state == 1;
    destroy_continuation(cc);
    if (!(count > 0 && lists && complete)) out.clear();
    return !out.empty();
}

void ExpectSameVerdict(SexpReader& reader, const std::string& text) {
    std::string theirs;
    bool theyAccept = SfsexpShape(text, theirs);
    bool weAccept = reader.Read(text);
    std::string ours;
    Shape(reader.Nodes(), reader.First(), ours);
    ASSERT_EQ(weAccept, theyAccept) << text;
    ASSERT_EQ(ours, theirs) << text;
}

TEST(AgainstSfsexp, RecordedMessages) {
    SexpReader reader;
    for (const std::string& set : FixtureSets()) {
        for (const std::string& m : FixtureMessages(set)) ExpectSameVerdict(reader, m);
    }
}

TEST(AgainstSfsexp, DamagedMessages) {
    // Cut at a random point, bytes dropped or doubled, parentheses removed:
    // what a framing error or a broken connection would hand the parser.
    std::mt19937 random(20261218);
    SexpReader reader;
    int rejected = 0, accepted = 0;
    for (const std::string& set : FixtureSets()) {
        std::vector<std::string> messages = FixtureMessages(set);
        for (std::size_t i = 0; i < messages.size(); i += 7) {
            const std::string& m = messages[i];
            auto at = [&] { return std::uniform_int_distribution<std::size_t>(0, m.size() - 1)(random); };
            std::string cut = m.substr(0, at());
            std::string dropped = m;
            std::string doubled = m;
            std::string unparenthesised = m;
            for (int k = 0; k < 3; ++k) {
                dropped.erase(std::min(at(), dropped.size() - 1), 1);
                std::size_t d = std::min(at(), doubled.size() - 1);
                doubled.insert(d, 1, doubled[d]);
            }
            std::size_t p = unparenthesised.find_first_of("()", at());
            if (p != std::string::npos) unparenthesised.erase(p, 1);
            // Balanced removal keeps the message well formed: both must agree on
            // the tree that is left.
            std::string balanced = m;
            std::size_t open = balanced.find("(n ");
            if (open != std::string::npos) {
                balanced.erase(balanced.find(')', open), 1);
                balanced.erase(open, 1);
            }
            for (const std::string* text : {&cut, &dropped, &doubled, &unparenthesised, &balanced}) {
                ExpectSameVerdict(reader, *text);
                (reader.Nodes().empty() ? rejected : accepted)++;
            }
        }
    }
    // Both kinds of verdict must actually have been compared.
    EXPECT_GT(rejected, 100);
    EXPECT_GT(accepted, 100);
}

}  // namespace
