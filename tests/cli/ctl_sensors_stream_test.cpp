// The sensors' output passed on line by line: lines cut anywhere by the pipe
// come out whole, each marked with its own sensor, in text and in JSON.
#include "cli/ctl_sensors_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Chunk {
    std::size_t child;
    const char* bytes;
};

QByteArray Passed(bool json, const std::vector<Chunk>& chunks, bool finish = true) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    cli::SensorLines lines({QStringLiteral("a"), QStringLiteral("long-1")}, json, file.get());
    for (const Chunk& chunk : chunks)
        EXPECT_TRUE(lines.Take(chunk.child, chunk.bytes, std::strlen(chunk.bytes)));
    if (finish)
        lines.Finish();
    std::rewind(file.get());
    QByteArray out(4096, '\0');
    out.resize(qsizetype(std::fread(out.data(), 1, std::size_t(out.size()), file.get())));
    return out;
}

TEST(SensorLines, PassesWholeLinesMarkedWithTheirSensor) {
    const std::tuple<bool, std::vector<Chunk>, QByteArray> cases[] = {
        // Text: names padded to one width; a line cut between two reads, and a
        // CR LF line end.
        {false,
         {{0, "1 2"}, {1, "7 8\r\n9"}, {0, " 3\n4 5\n"}, {1, "\n"}},
         "long-1  7 8\n"
         "a       1 2 3\n"
         "a       4 5\n"
         "long-1  9\n"},
        // JSON: the sensor first in every object, also an empty one; other
        // lines as they are; a last line without its end comes out at the end.
        {true,
         {{1, "{\"red\":1}\n{}\nnot json\n"}, {0, "{\"type\":\"summ"}, {0, "ary\"}"}},
         "{\"sensor\":\"long-1\",\"red\":1}\n"
         "{\"sensor\":\"long-1\"}\n"
         "not json\n"
         "{\"sensor\":\"a\",\"type\":\"summary\"}\n"},
    };
    for (const auto& [json, chunks, expected] : cases)
        EXPECT_EQ(Passed(json, chunks), expected);
}

TEST(SensorLines, CountsEachSensorsLinesAndKeepsItsLast) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    cli::SensorLines lines({QStringLiteral("a"), QStringLiteral("b")}, true, file.get());
    lines.Take(0, "{\"n\":1}\n{\"n\":2}\n{\"n\"", 19);
    lines.Take(1, "{}\n", 3);
    EXPECT_EQ(lines.lines(0), 2);
    EXPECT_EQ(lines.lastLine(0), QByteArray("{\"n\":2}"));
    EXPECT_EQ(lines.lines(1), 1);
}

} // namespace
