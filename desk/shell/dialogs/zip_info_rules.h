// What the ZIP Information dialog shows and allows, without widgets: the figures of the General page
// and the rules of the archive comment (who may edit it, how long it may be, what a loaded file gives).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zip_info {

// A ZIP comment is at most this many bytes once encoded (its length field has 16 bits).
inline constexpr int kCommentLimit = 65535;

// "major.minor" of a version needed to extract: 20 is "2.0", 45 "4.5", 63 "6.3".
QString VersionText(int version);
// "%02d.%d%%" of the compressed part in thousandths, at most 100.0% (0 of 0 is "00.0%").
QString RatioText(std::uint64_t compressed, std::uint64_t uncompressed);
// The table's name of the archive type, or empty for a type it does not know.
QString TypeName(std::int32_t type);
// "ZIP File", "TAR File", ...; "ZIP Archive" for an unknown type.
QString HeadText(std::int32_t type);
// "ZIP File Comment", "GZ File Comment", ...; empty for an unknown type.
QString CommentHeadText(std::int32_t type);
// Only ZIP and JAR archives carry a comment this program writes.
bool CommentEditable(std::int32_t type);

// The comment as it is written: UTF-8.
inline QByteArray EncodedComment(const QString& comment) { return comment.toUtf8(); }
// The longest start of the text whose encoding fits the limit, cut between characters.
QString FitComment(const QString& comment);

enum class CommentCheck { Fits, TooLong, HoldsEndSignature };
// A comment holding the end record's signature could make a reader that searches backwards for the
// end record (the self-extractor does) find a false one, so it is refused.
CommentCheck CheckComment(const QString& comment);

enum class CommentFile { Empty, TooLarge, Usable };
CommentFile CheckCommentFileSize(std::int64_t size);
// A loaded file's text: its bytes up to the first NUL, as UTF-8 when they are valid UTF-8, else as
// Latin-1 (older comments were written in an 8-bit code page).
QString CommentFromFileBytes(const QByteArray& bytes);

// "12,345" of a comment's encoded length; the empty texts differ on first show and after a change.
QString CommentLengthText(const QString& comment, bool changed);

}  // namespace zip_info
