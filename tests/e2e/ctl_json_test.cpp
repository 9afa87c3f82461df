// kalvoro3ctl --json: every command that prints data prints objects that
// parse and hold the values its text output shows. Each case runs the text
// form and the JSON form against two simulators with the same seed, which
// measure the same frames; a case differs from the next only in its data.
// Faults come as one JSON object on stderr with the exit code.
#include "config/parameter_file.h"
#include "config/settings_file.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using testsupport::RunProgram;
using testsupport::SimProcess;

namespace {

// Both runs of a case start a simulator with these options. The equal seed is what lets values
// measured in one run be compared with those of the other.
const QStringList kSimOptions{QStringLiteral("--seed"), QStringLiteral("7"),
                              QStringLiteral("--hold-frames"), QStringLiteral("1000000")};

// The numbers of a text in order (signed decimals and decimal fractions).
QJsonArray Numbers(const QString& text) {
    QJsonArray numbers;
    // A hyphen straight before a digit is read as a sign, so "3-4" would give 3 and -4. Digits
    // inside other text count too, which means a command compared this way must show no number
    // that its JSON side leaves out.
    const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers.append(it.next().captured().toDouble());
    return numbers;
}

// Flattens arrays by one level and appends single values as they are, so a case can list its JSON
// fields in the order the text prints them. Array items are taken as numbers; a string passed as a
// part of its own, such as a file name, stays a string.
QJsonArray Concat(std::initializer_list<QJsonValue> parts) {
    QJsonArray all;
    for (const QJsonValue& part : parts) {
        if (part.isArray()) {
            for (const QJsonValue& v : part.toArray())
                all.append(v.toDouble());
        } else {
            // Numbers are put back as doubles, the form Numbers() produces.
            all.append(part.isDouble() ? QJsonValue(part.toDouble()) : part);
        }
    }
    return all;
}

config::SettingsFile ReadFile(const QString& path) {
    config::SettingsFile object;
    object.readFromFile(path);
    return object;
}

// The 17 parameter words and words 0 to 6 of the 31 vectors.
QJsonArray ModelWords(const config::ConfigurationModel& m) {
    // Parameters first, then the vectors row by row: 17 + 31 * 7 = 234 values. The JSON side of
    // "get" collects its words in the same order, and the comparison depends on it.
    QJsonArray words;
    for (int w = 0; w < config::kParameterWords; ++w)
        words.append(double(m.word(w)));
    for (int r = 0; r < config::kTeachRows; ++r)
        for (int w = 0; w < config::kStoredTeachWords; ++w)
            words.append(double(m.teach(r, w)));
    return words;
}

// What verify and diff print for a difference, rebuilt from its JSON entry.
QJsonArray DifferencesFromJson(const QJsonObject& result, const char* first, const char* second) {
    // Gives three values for each difference, the place and the two numbers, then the equal flag
    // at the end. The names of the two number keys are passed in because verify says "sensor" and
    // "file" while diff says "a" and "b".
    QJsonArray all;
    for (const QJsonValue& v : result.value(QStringLiteral("differences")).toArray()) {
        const QJsonObject d = v.toObject();
        // Rebuilds the place as the text shows it: a teach cell becomes "row 3 column 3 CTO",
        // while a parameter has neither row nor column and stays "POWER".
        QString place;
        if (d.contains(QStringLiteral("row")))
            place = QStringLiteral("row %1 ").arg(d.value(QStringLiteral("row")).toInt());
        if (d.contains(QStringLiteral("column")))
            place += QStringLiteral("column %1 ").arg(d.value(QStringLiteral("column")).toInt());
        place += d.value(QStringLiteral("label")).toString();
        EXPECT_FALSE(d.value(QStringLiteral("word")).toString().isEmpty());
        EXPECT_FALSE(d.value(QStringLiteral("tag")).toString().isEmpty());
        EXPECT_TRUE(d.value(QStringLiteral("index")).isDouble());
        // Place and numbers must come in the order DifferencesFromText uses, because the two
        // arrays are compared item by item.
        all.append(place.trimmed());
        all.append(d.value(QLatin1String(first)).toDouble());
        all.append(d.value(QLatin1String(second)).toDouble());
    }
    all.append(result.value(QStringLiteral("equal")).toBool());
    return all;
}

QJsonArray DifferencesFromText(const QString& out) {
    QJsonArray all;
    // A line like "POWER: a 500, b 123" gives POWER, 500 and 123. The two words before the numbers
    // are not captured, so one pattern serves both verify and diff.
    const QRegularExpression line(QStringLiteral("^(.+): \\w+ (\\d+), \\w+ (\\d+)$"));
    for (const QString& text : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        // Lines of another form, such as the closing verdict, are passed over here.
        if (m.hasMatch()) {
            all.append(m.captured(1));
            all.append(m.captured(2).toDouble());
            all.append(m.captured(3).toDouble());
        }
    }
    // The verdict has to be the very end of the output; it is compared with the JSON object's
    // "equal" flag.
    all.append(out.endsWith(QStringLiteral("equal\n")));
    return all;
}

// Counts the data lines of a recording. A file that cannot be opened gives -1, which differs from
// any count the program reports.
int RecordLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    // A data line starts with a date of two, two and four digits and a tab, which keeps header
    // lines out of the count. hasMatch() adds 0 or 1.
    for (const QByteArray& line : file.readAll().split('\n'))
        lines += QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}\\t"))
                     .match(QString::fromLatin1(line))
                     .hasMatch();
    return lines;
}

// The order is that of the numbers in measure's text output, because the values are compared by
// position: three frames of 14 fields give 42 values.
const char* const kFrameFields[] = {"red",       "green",  "blue",     "x",      "y",
                                    "intensity", "deltaC", "color",    "group",  "trigger",
                                    "temp",      "rawRed", "rawGreen", "rawBlue"};

// One command with two readers, fromText and fromJson, which must return the same values in the
// same order. Plain function pointers are enough because none of the lambdas captures anything.
struct JsonCase {
    const char* name;
    QStringList arguments; // "DIR" stands for the run's folder
    bool sensor;           // the command talks to the simulator (--tcp)
    // The text run and the JSON run both have to end with this code.
    int exitCode;
    // The values the text output shows (stdout and the files in the folder),
    // and the same values taken from the JSON objects.
    QJsonArray (*fromText)(const QString& out, const QString& dir);
    QJsonArray (*fromJson)(const QList<QJsonObject>& objects, const QString& dir);
};

// Lets GoogleTest print the case's name instead of the struct's bytes.
void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

// The commands compared in both forms. The arguments leave out --tcp and --json, which RunCase
// adds. In the readers, value(0) on an empty list gives an empty object, so missing output ends in
// a failed comparison and not in a crash.
const JsonCase kJsonCases[] = {
    {"info",
     {"info"},
     true,
     0,
     [](const QString& out, const QString&) { return QJsonArray{out.trimmed()}; },
     [](const QList<QJsonObject>& o, const QString&) {
         return QJsonArray{o.value(0).value(QStringLiteral("firmware")).toString()};
     }},
    {"get",
     {"get", "--set", "1"},
     true,
     0,
     [](const QString& out, const QString&) {
         // Without --out the text form prints the parameter file itself, so it is parsed like a
         // file and brought into the model's word order.
         config::ConfigurationModel m;
         config::ReadParameterFileItems(config::SettingsFile::fromBytes(out.toStdString()), m);
         return ModelWords(m);
     },
     [](const QList<QJsonObject>& o, const QString&) {
         // Each word as {word, tag, label, value}, in the block's order, its
         // tag the parameter file's.
         const QJsonArray p = o.value(0).value(QStringLiteral("parameters")).toArray();
         const QJsonArray teach = o.value(0).value(QStringLiteral("teach")).toArray();
         QJsonArray words;
         EXPECT_EQ(p.size(), config::kParameterWords);
         for (qsizetype w = 0; w < p.size(); ++w) {
             const QJsonObject word = p[w].toObject();
             // A string_view need not end in a zero, so its length is passed along with its data.
             const std::string_view tag = config::kParameterNames[std::size_t(w)];
             EXPECT_EQ(word.value(QStringLiteral("tag")).toString(),
                       QString::fromLatin1(tag.data(), qsizetype(tag.size())));
             EXPECT_FALSE(word.value(QStringLiteral("word")).toString().isEmpty());
             EXPECT_FALSE(word.value(QStringLiteral("label")).toString().isEmpty());
             // A missing value becomes -1 and spoils the comparison; the usual default 0 could
             // pass for a real word.
             words.append(word.value(QStringLiteral("value")).toDouble(-1));
         }
         // Two fixed spot checks beside the general ones: they tie a known position to its JSON
         // name and to its label.
         EXPECT_EQ(p[1].toObject().value(QStringLiteral("word")).toString(), "powerMode");
         EXPECT_EQ(p[3].toObject().value(QStringLiteral("label")).toString(), "EVALMODE");
         // The number of vectors is not checked here; a missing one shows in the comparison, where
         // the text side has 7 words for each of the 31 rows.
         for (qsizetype r = 0; r < teach.size(); ++r) {
             const QJsonObject vector = teach[r].toObject();
             // Rows count from zero and must match their position. The default -1 keeps a missing
             // row from passing as row 0.
             EXPECT_EQ(vector.value(QStringLiteral("row")).toInt(-1), r);
             const QJsonArray vectorWords = vector.value(QStringLiteral("words")).toArray();
             EXPECT_EQ(vectorWords.size(), config::kStoredTeachWords);
             for (qsizetype w = 0; w < vectorWords.size(); ++w) {
                 const QJsonObject word = vectorWords[w].toObject();
                 EXPECT_EQ(word.value(QStringLiteral("tag")).toString(),
                           QLatin1String(config::kTeachVectorTags[std::size_t(w)]));
                 words.append(word.value(QStringLiteral("value")).toDouble(-1));
             }
         }
         return words;
     }},
    {"get into a file",
     {"get", "--out", "DIR/got.ini"},
     true,
     0,
     [](const QString& out, const QString& dir) {
         // With --out the set goes to the file, and the text form leaves stdout empty.
         EXPECT_TRUE(out.isEmpty());
         config::ConfigurationModel m;
         config::ReadParameterFileItems(ReadFile(dir + QStringLiteral("/got.ini")), m);
         return ModelWords(m);
     },
     [](const QList<QJsonObject>& o, const QString& dir) {
         // The object says where the file went, and the file holds its words.
         EXPECT_EQ(o.value(0).value(QStringLiteral("file")).toString(),
                   dir + QStringLiteral("/got.ini"));
         EXPECT_EQ(o.value(0).value(QStringLiteral("memory")).toString(), QStringLiteral("ram"));
         // Reads the file of the JSON run, which has a folder of its own, so this compares the
         // files of two separate runs.
         config::ConfigurationModel m;
         config::ReadParameterFileItems(ReadFile(dir + QStringLiteral("/got.ini")), m);
         return ModelWords(m);
     }},
    {"measure",
     {"measure", "--count", "3"},
     true,
     0,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         QJsonArray values;
         for (const QJsonObject& frame : o)
             for (const char* field : kFrameFields)
                 values.append(frame.value(QLatin1String(field)).toDouble(-99999));
         return values;
     }},
    {"teach",
     {"teach", "--row", "3", "--frames", "4"},
     true,
     0,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         // Means, distances, row and words are joined in the order in which teach's text shows
         // them.
         const QJsonObject t = o.value(0);
         return Concat({t.value(QStringLiteral("means")), t.value(QStringLiteral("distances")),
                        t.value(QStringLiteral("row")), t.value(QStringLiteral("words"))});
     }},
    {"cycletime",
     {"cycletime"},
     true,
     0,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         return Concat({o.value(0).value(QStringLiteral("cycleTimeMs")),
                        o.value(0).value(QStringLiteral("scanFrequencyHz"))});
     }},
    {"cf",
     {"cf"},
     true,
     0,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         return Concat({o.value(0).value(QStringLiteral("factors"))});
     }},
    {"offsets",
     {"offsets"},
     true,
     0,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         return Concat({o.value(0).value(QStringLiteral("offsets"))});
     }},
    {"calibrate passed",
     {"calibrate", "--set-value", "1", "--max-delta", "65535"},
     true,
     0,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         // The wide --max-delta of 65535 lets this calibration pass, and only then are there
         // factors to compare.
         const QJsonObject c = o.value(0);
         EXPECT_TRUE(c.value(QStringLiteral("passed")).toBool());
         return Concat({c.value(QStringLiteral("averages")), c.value(QStringLiteral("delta")),
                        c.value(QStringLiteral("factors"))});
     }},
    {"calibrate failed",
     {"calibrate", "--set-value", "1000", "--max-delta", "0"},
     true,
     1,
     [](const QString& out, const QString&) { return Numbers(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         const QJsonObject c = o.value(0);
         // The default true makes a missing "passed" fail. With a limit of 0 the calibration does
         // not pass, and the object must then have no factors at all.
         EXPECT_FALSE(c.value(QStringLiteral("passed")).toBool(true));
         EXPECT_FALSE(c.contains(QStringLiteral("factors")));
         return Concat({c.value(QStringLiteral("averages")), c.value(QStringLiteral("delta"))});
     }},
    {"hwinfo",
     {"hwinfo", "--out", "DIR/hw.ini"},
     true,
     0,
     [](const QString& out, const QString& dir) {
         EXPECT_TRUE(out.isEmpty());
         const config::SettingsFile hw = ReadFile(dir + QStringLiteral("/hw.ini"));
         // Nothing is printed in the text form, so the expected values come from the file. The
         // bare name stands first to match the "file" value on the JSON side.
         QJsonArray values{QStringLiteral("hw.ini")};
         for (const char* section : {"CALIBRATION FACTOR", "OFFSET"})
             for (const char* colour : {"RED", "GREEN", "BLUE"}) {
                 // Factors before offsets, each in the order red, green, blue, as the JSON arrays
                 // hold them. The value starts at -1, so an item that is not read does not look
                 // like a zero offset.
                 int value = -1;
                 hw.getInt(section, colour, value);
                 values.append(double(value));
             }
         return values;
     },
     [](const QList<QJsonObject>& o, const QString&) {
         const QJsonObject h = o.value(0);
         // The two runs use different folders, so the path is cut down to its file name before the
         // comparison.
         return Concat({QFileInfo(h.value(QStringLiteral("file")).toString()).fileName(),
                        h.value(QStringLiteral("factors")), h.value(QStringLiteral("offsets"))});
     }},
    {"record",
     {"record", "--count", "3", "--out", "DIR/rec.dat"},
     true,
     0,
     [](const QString& out, const QString& dir) {
         EXPECT_TRUE(out.isEmpty());
         const double lines = RecordLines(dir + QStringLiteral("/rec.dat"));
         // The text form prints nothing to compare, so the expected array is built here: the line
         // count twice, for the reported and the counted number of lines, then the progress values
         // 1, 2 and 3 that --count 3 must give.
         return QJsonArray{lines, lines, 1.0, 2.0, 3.0};
     },
     [](const QList<QJsonObject>& o, const QString& dir) {
         QJsonArray values;
         // The summary is the last object, and the ones before it are progress reports.
         const QJsonObject summary = o.value(o.size() - 1);
         EXPECT_EQ(summary.value(QStringLiteral("type")).toString(), QStringLiteral("summary"));
         EXPECT_EQ(summary.value(QStringLiteral("file")).toString(),
                   dir + QStringLiteral("/rec.dat"));
         EXPECT_EQ(summary.value(QStringLiteral("unwritten")).toInt(-1), 0);
         values.append(summary.value(QStringLiteral("lines")).toDouble());
         // Counted again in the JSON run's own file, so the reported number is held against what
         // was really written.
         values.append(double(RecordLines(dir + QStringLiteral("/rec.dat"))));
         // Stops one short of the end to leave out the summary. The index is signed, so an empty
         // list makes no pass.
         for (qsizetype i = 0; i + 1 < o.size(); ++i) {
             EXPECT_EQ(o[i].value(QStringLiteral("type")).toString(), QStringLiteral("progress"));
             values.append(o[i].value(QStringLiteral("frames")).toDouble());
         }
         return values;
     }},
    {"verify equal",
     {"verify", "DIR/sensor.ini"},
     true,
     0,
     [](const QString& out, const QString&) { return DifferencesFromText(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         return DifferencesFromJson(o.value(0), "sensor", "file");
     }},
    {"verify changed",
     {"verify", "DIR/edited.ini"},
     true,
     1,
     [](const QString& out, const QString&) { return DifferencesFromText(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         EXPECT_EQ(o.value(0).value(QStringLiteral("memory")).toString(), QStringLiteral("ram"));
         return DifferencesFromJson(o.value(0), "sensor", "file");
     }},
    {"diff",
     {"diff", "DIR/sensor.ini", "DIR/edited.ini"},
     false,
     1,
     [](const QString& out, const QString&) { return DifferencesFromText(out); },
     [](const QList<QJsonObject>& o, const QString&) {
         // Both files are local, so this case runs without --tcp.
         return DifferencesFromJson(o.value(0), "a", "b");
     }},
};

class CtlJson : public ::testing::TestWithParam<JsonCase> {
protected:
    // The folder's path goes along with the output because several readers open files the command
    // wrote there.
    struct Run {
        testsupport::ProgramRun program;
        QString dir;
    };

    // One run against a fresh simulator with the shared seed, in a folder
    // that holds the simulator's set 0 (sensor.ini) and an edited copy.
    Run RunCase(const JsonCase& c, bool json) {
        // A fresh simulator for each run: what one run changes or measures cannot shift the values
        // of the next. It ends with this method, after the command has finished.
        auto sim = std::make_unique<SimProcess>(kSimOptions);
        EXPECT_TRUE(sim->ok());
        auto folder = std::make_unique<QTemporaryDir>();
        const QString dir = folder->path();
        const QString sensorFile = dir + QStringLiteral("/sensor.ini");
        // sensor.ini is read from the same simulator the command will talk to, which is why
        // "verify equal" can expect no difference.
        EXPECT_EQ(RunProgram(QStringLiteral("kalvoro3ctl"),
                             {QStringLiteral("get"), QStringLiteral("--out"), sensorFile,
                              QStringLiteral("--tcp"), sim->tcpTarget()})
                      .exitCode,
                  0);
        config::SettingsFile edited = ReadFile(sensorFile);
        // One parameter and one teach cell are changed, so the difference lists hold both kinds of
        // place, with and without a row and column.
        edited.putInt("PARAMETER", "POWER", 123);
        edited.putInt("TEACH VECTOR 2", "CELL 1", 4321);
        EXPECT_EQ(edited.writeToFile(dir + QStringLiteral("/edited.ini")), 0);

        QStringList arguments;
        // DIR is replaced anywhere in an argument: "DIR/got.ini" becomes got.ini in this run's
        // folder. The copy leaves the shared case table unchanged.
        for (const QString& a : c.arguments)
            arguments << QString(a).replace(QStringLiteral("DIR"), dir);
        if (c.sensor)
            arguments << QStringLiteral("--tcp") << sim->tcpTarget();
        if (json)
            arguments << QStringLiteral("--json");
        Run run{RunProgram(QStringLiteral("kalvoro3ctl"), arguments), dir};
        // A QTemporaryDir deletes its folder when it is destroyed. Handing it to the fixture keeps
        // the files until the readers have opened them.
        folders_.push_back(std::move(folder));
        return run;
    }

    // Owns the folders of a test's runs; they go when the fixture does.
    std::vector<std::unique_ptr<QTemporaryDir>> folders_;
};

// Every key of the value and of what it holds is camelCase.
void ExpectCamelCaseKeys(const QJsonValue& value) {
    // Built once and reused through the recursion. "cycleTimeMs" passes; "cycle_time" and
    // "CycleTime" do not.
    static const QRegularExpression camelCase(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
    if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            ExpectCamelCaseKeys(item);
        return;
    }
    // A number, string or bool gives an empty object here, so the loop does nothing and the
    // recursion ends.
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        EXPECT_TRUE(camelCase.match(it.key()).hasMatch()) << it.key().toStdString();
        ExpectCamelCaseKeys(it.value());
    }
}

// Every line of out is a JSON object of schema 2 with camelCase keys; a
// frame (numbered by its seq) is of schema 3.
QList<QJsonObject> Objects(const QString& out) {
    // Adds an entry for each line even after a failed check, so the size of the list is the number
    // of lines and callers can test it.
    QList<QJsonObject> objects;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        const int schema = document.object().contains(QStringLiteral("seq")) ? 3 : 2;
        // A missing schema reads as 0 and fails for either kind of object.
        EXPECT_EQ(document.object().value(QStringLiteral("schema")).toInt(), schema)
            << line.toStdString();
        ExpectCamelCaseKeys(document.object());
        objects << document.object();
    }
    return objects;
}

TEST_P(CtlJson, ObjectsParseAndHoldWhatTheTextShows) {
    const JsonCase& c = GetParam();
    // The text run goes first and serves as the reference; the JSON run repeats the command on a
    // simulator with the same seed.
    const Run text = RunCase(c, false);
    const Run json = RunCase(c, true);
    ASSERT_EQ(text.program.exitCode, c.exitCode) << text.program.err.toStdString();
    ASSERT_EQ(json.program.exitCode, c.exitCode) << json.program.err.toStdString();
    // The last object must end its line too, so that a reader taking the output line by line gets
    // it whole.
    ASSERT_TRUE(json.program.out.endsWith(QLatin1Char('\n'))) << json.program.out.toStdString();
    const QList<QJsonObject> objects = Objects(json.program.out);
    ASSERT_FALSE(objects.isEmpty());

    const QJsonArray shown = c.fromText(text.program.out, text.dir);
    // Two empty arrays would be equal, so the text side has to show something for the comparison
    // to mean anything.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(c.fromJson(objects, json.dir), shown) << "text: " << text.program.out.toStdString()
                                                    << "\njson: " << json.program.out.toStdString();

    // A fault the text form reports on stderr comes as one object with the exit code.
    if (text.program.err.isEmpty()) {
        EXPECT_TRUE(json.program.err.isEmpty()) << json.program.err.toStdString();
    } else {
        const QList<QJsonObject> errors = Objects(json.program.err);
        ASSERT_EQ(errors.size(), 1) << json.program.err.toStdString();
        // The text form ends its message with a newline, which the JSON string does not have.
        EXPECT_EQ(errors[0].value(QStringLiteral("error")).toString(), text.program.err.trimmed());
        EXPECT_EQ(errors[0].value(QStringLiteral("exit")).toInt(), c.exitCode);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CtlJson, ::testing::ValuesIn(kJsonCases),
                         [](const ::testing::TestParamInfo<JsonCase>& info) {
                             // GoogleTest allows letters, digits and underscores in a test name,
                             // so "verify equal" becomes verify_equal. Case names must stay unique
                             // after this change.
                             std::string name;
                             // The cast below is needed because isalnum is undefined for negative
                             // values, which a plain char can have.
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Faults and usage errors: stdout empty, stderr one object whose text is the
// text form's message and whose exit code is the text form's.
TEST(CtlJsonErrors, AFaultIsOneObjectOnStderrWithTheSameExitCode) {
    QTemporaryDir dir;
    // A loopback port that was just free, so a connection to it finds nobody listening.
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(testsupport::FreeLoopbackPort());
    const QString missing = dir.filePath(QStringLiteral("missing.ini"));
    // Exit codes: 1 for a sensor that cannot be reached, 2 for wrong usage, 3 for a file that
    // cannot be read. The rows that combine a bad file or bad arguments with the closed port also
    // fix the order of the checks: their 3 or 2 shows that file and arguments are judged before
    // the connection is tried.
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"info", "--tcp", closed}, 1},
        {{"measure", "--count", "1", "--tcp", closed}, 1},
        {{"verify", missing, "--tcp", closed}, 3},
        {{"verify", dir.path(), "--tcp", closed}, 3},
        {{"verify", "--tcp", closed}, 2},
        {{"diff", missing, missing}, 3},
        {{"diff", missing}, 2},
        {{"info"}, 2},
        {{"no-such-command"}, 2},
        {{"cf", "--send", "1", "2", "--tcp", closed}, 2},
    };
    for (const auto& c : cases) {
        const auto text = RunProgram(QStringLiteral("kalvoro3ctl"), c.arguments);
        const auto json =
            RunProgram(QStringLiteral("kalvoro3ctl"), c.arguments + QStringList{"--json"});
        // Names the command in each message, as the loop would otherwise not show which row
        // failed.
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(text.exitCode, c.exitCode) << what;
        EXPECT_EQ(json.exitCode, c.exitCode) << what;
        // On a fault stdout stays empty, so a reader of the data does not meet an error object
        // there.
        EXPECT_TRUE(json.out.isEmpty()) << what << json.out.toStdString();
        const QList<QJsonObject> errors = Objects(json.err);
        ASSERT_EQ(errors.size(), 1) << what << json.err.toStdString();
        EXPECT_EQ(errors[0].value(QStringLiteral("exit")).toInt(-1), c.exitCode) << what;
        const QString message = errors[0].value(QStringLiteral("error")).toString();
        EXPECT_FALSE(message.isEmpty()) << what;
        // The same message as the text form (which adds the usage to an unknown command).
        EXPECT_TRUE(text.err.startsWith(message)) << what << "\n"
                                                  << text.err.toStdString() << "\n"
                                                  << message.toStdString();
    }
}

TEST(CtlJsonSend, SendPrintsWhereTheFileWent) {
    SimProcess sim(kSimOptions);
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("set.ini"));
    ASSERT_EQ(
        RunProgram(QStringLiteral("kalvoro3ctl"), {"get", "--out", file, "--tcp", sim.tcpTarget()})
            .exitCode,
        0);
    // Set 1 is named because a send without --set reports set 0; the answer 1 below therefore has
    // to come from the argument.
    const auto sent = RunProgram(QStringLiteral("kalvoro3ctl"),
                                 {"send", file, "--set", "1", "--json", "--tcp", sim.tcpTarget()});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // With --json a successful send reports on stdout and leaves stderr for faults.
    EXPECT_TRUE(sent.err.isEmpty()) << sent.err.toStdString();
    const QList<QJsonObject> objects = Objects(sent.out);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(objects[0].value(QStringLiteral("file")).toString(), file);
    EXPECT_EQ(objects[0].value(QStringLiteral("memory")).toString(), QStringLiteral("ram"));
    // The default -1 keeps a missing key apart from a real set number.
    EXPECT_EQ(objects[0].value(QStringLiteral("set")).toInt(-1), 1);
    EXPECT_TRUE(objects[0].value(QStringLiteral("sent")).toBool());
}

} // namespace
