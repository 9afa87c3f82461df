// Reading a fuzz input as a stream of small decisions and byte runs, and the
// temporary file the file readers are fed through.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace fuzz {

class InputStream {
public:
    InputStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::size_t remaining() const { return size_ - at_; }

    // One byte, 0 once the input is used up.
    std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    // Up to count bytes (fewer at the end of the input).
    QByteArray bytes(std::size_t count) {
        const std::size_t taken = std::min(count, remaining());
        QByteArray run(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(taken));
        at_ += taken;
        return run;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// One file in a folder of its own that lives as long as the fuzzer; every
// input overwrites it, so the readers see a real file on disk.
inline QString WriteInputFile(const std::uint8_t* data, std::size_t size, const QString& name) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

} // namespace fuzz
