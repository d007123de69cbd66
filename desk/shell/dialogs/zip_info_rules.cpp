/*
 * Works out the texts and limits behind the ZIP Information dialog in free functions that keep no
 * state. Comment lengths are measured on the UTF-8 encoding rather than in characters, so
 * trimming, checking and the displayed length agree.
 */
#include "desk/shell/dialogs/zip_info_rules.h"

#include <QStringDecoder>

#include <algorithm>

#include "common/records/archive_records.h"
#include "common/records/archive_type_table.h"
#include "common/utility/utility_kit_text.h"

namespace zip_info {

QString VersionText(int version) { return QStringLiteral("%1.%2").arg(version / 10).arg(version % 10); }

QString RatioText(std::uint64_t compressed, std::uint64_t uncompressed) {
  // Capped before it is split into digits: 352 gives 35 and 2, shown as "35.2%", while anything
  // above 1000 shows "100.0%".
  const std::uint32_t perMille = std::min<std::uint32_t>(CUtilityKit::RatioPerMille(compressed, uncompressed), 1000);
  return QString::asprintf("%02u.%u%%", perMille / 10, perMille % 10);
}

// The table ends at a row of type 0, so type 0 itself is never matched and gives an empty name.
QString TypeName(std::int32_t type) {
  for (const ArchiveTypeRow* row = ArchiveTypeTable; row->type != 0; ++row)
    if (row->type == static_cast<std::uint32_t>(type)) return QString::fromUtf8(row->name);
  return {};
}

QString HeadText(std::int32_t type) {
  const QString name = TypeName(type);
  return name.isEmpty() ? QStringLiteral("ZIP Archive") : name + QStringLiteral(" File");
}

QString CommentHeadText(std::int32_t type) {
  const QString name = TypeName(type);
  return name.isEmpty() ? QString() : name + QStringLiteral(" File Comment");
}

bool CommentEditable(std::int32_t type) { return type == ArchiveType::ZIP || type == ArchiveType::JAR; }

QString FitComment(const QString& comment) {
  if (EncodedComment(comment).size() <= kCommentLimit) return comment;
  qsizetype length = 0;
  qsizetype bytes = 0;
  while (length < comment.size()) {
    // A surrogate pair is measured and kept as one step, since a cut between its halves would
    // leave half a character.
    const qsizetype step = comment[length].isHighSurrogate() && length + 1 < comment.size() ? 2 : 1;
    const qsizetype size = comment.mid(length, step).toUtf8().size();
    if (bytes + size > kCommentLimit) break;
    bytes += size;
    length += step;
  }
  return comment.left(length);
}

CommentCheck CheckComment(const QString& comment) {
  const QByteArray encoded = EncodedComment(comment);
  if (encoded.size() > kCommentLimit) return CommentCheck::TooLong;
  if (encoded.contains(QByteArrayLiteral("PK\x05\x06"))) return CommentCheck::HoldsEndSignature;
  return CommentCheck::Fits;
}

CommentFile CheckCommentFileSize(std::int64_t size) {
  if (size <= 0) return CommentFile::Empty;
  return size > kCommentLimit ? CommentFile::TooLarge : CommentFile::Usable;
}

QString CommentFromFileBytes(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
  // Stateless makes a sequence cut off at the end count as an error instead of being held for a
  // next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode returns an object that converts lazily; storing it as a QString runs the conversion,
  // which must happen before hasError is asked.
  const QString decoded = utf8.decode(text);
  return utf8.hasError() ? QString::fromLatin1(text) : decoded;
}

QString CommentLengthText(const QString& comment, bool changed) {
  if (comment.isEmpty()) return changed ? QStringLiteral("Not present!") : QStringLiteral("Not present");
  return QString::fromStdString(CUtilityKit::FormatThousands(EncodedComment(comment).size()));
}

}  // namespace zip_info
