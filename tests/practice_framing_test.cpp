/*
 * Checks the framing of messages on a byte stream: Frame puts a four-byte length before a payload,
 * and FrameReader takes bytes through Feed and gives back whole payloads through Next. Next is
 * called until it returns false, since one Feed may complete several payloads or none.
 */
#include <gtest/gtest.h>

#include "practice/framing.h"

TEST(PracticeFraming, PrefixIsTheBigEndianLength) {
    const std::string payload(300, 'x');
    const std::string bytes = Frame(payload);
    ASSERT_EQ(bytes.size(), 304u);
    // 300 is 1 * 256 + 44, and 44 is 0x2c. The explicit size 4 keeps the leading zero bytes, which
    // would otherwise end the string.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x00\x01\x2c", 4));
    EXPECT_EQ(bytes.substr(4), payload);
    EXPECT_EQ(Frame(""), std::string(4, '\0'));
}

TEST(PracticeFraming, ReassemblesPayloadsFedInAnyPieces) {
    const std::string stream = Frame("(scene rsg/agent/nao/nao.rsg)") + Frame("") + Frame("(he1 0)");
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(5), stream.size()}) {
        FrameReader reader;
        std::vector<std::string> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            for (std::string p; reader.Next(p);) got.push_back(p);
        }
        ASSERT_EQ(got.size(), 3u) << "pieces of " << piece;
        EXPECT_EQ(got[0], "(scene rsg/agent/nao/nao.rsg)");
        EXPECT_EQ(got[1], "");
        EXPECT_EQ(got[2], "(he1 0)");
    }
}

TEST(PracticeFraming, AnnouncedLengthOverTheLimitBreaksTheReader) {
    FrameReader reader(16);
    const std::string bytes = Frame(std::string(17, 'a'));
    reader.Feed(bytes.data(), bytes.size());
    std::string p;
    EXPECT_FALSE(reader.Next(p));
    EXPECT_TRUE(reader.Broken());
    // Even a well-formed frame is refused once the reader is broken.
    const std::string next = Frame("ok");
    reader.Feed(next.data(), next.size());
    EXPECT_FALSE(reader.Next(p));
}
