// Help topics served to the HTML view straight from a compiled-help file. The callers' help addresses
// are "its:FILE::TOPIC"; the view shows them as "chm:/TOPIC" so that the pages' relative links resolve,
// and every name is looked up inside the one help file: a name that climbs with ".." is refused.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class CChmContainer;

namespace parvel_ui {

inline constexpr const char* kHelpScheme = "chm";

struct HelpAddress {
  QString file;
  QString topic;  // may carry "#part"; empty for the file's start topic
};

// False when the text is no "its:" address.
bool ParseHelpAddress(const QString& text, HelpAddress* address);
QString MakeHelpAddress(const QString& file, const QString& topic);
// The view's address of a topic ("index.html" when the topic is empty).
QUrl HelpTopicUrl(const QString& topic);

class ChmHelpSource {
 public:
  ChmHelpSource();
  ~ChmHelpSource();

  // False (and no file) when the file cannot be read as a help file.
  bool SetFile(const QString& path);
  QString File() const { return m_file; }
  // The entry of a "chm:" address; false for a missing entry, another scheme or a climbing name.
  bool Read(const QUrl& url, QByteArray* bytes) const;

 private:
  QString m_file;
  std::unique_ptr<CChmContainer> m_container;
};

}  // namespace parvel_ui
