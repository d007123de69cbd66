// The download and upload jobs of the FTP client, each with its own progress window and cancel flag.
#pragma once

#include <filesystem>
#include <ios>
#include <memory>
#include <string>

#include "desk/shell/transfer/ftp_client.h"

class CFtpJobBase {
 protected:
  explicit CFtpJobBase(CFtpClient& client, TransferKind kind);
  // Converts what a job meets inside into the client's exceptions (file errors 6, anything else 0).
  template <typename Work>
  int Guarded(Work work);
  // Maps the session's result of a transfer to the job's exception; cancel becomes 16.
  void CheckTransfer(int result, int refusedCode, const std::string& refusedMessage);
  bool Pumped();

  CFtpClient& m_client;
  bool m_cancel = false;
  std::unique_ptr<ITransferProgress> m_window;
  std::string m_startFolder;
  std::uint64_t m_currentSize = 0;
};

class CFtpDownloadJob : public CFtpJobBase {
 public:
  CFtpDownloadJob(CFtpClient& client, std::string remotePath, std::string localFolder, bool recursive);
  int Run();

 private:
  void RunInside();
  void DownloadFile(const std::string& remotePath, const std::string& localFolder);

  std::string m_remotePath;
  std::string m_localFolder;
  bool m_recursive;
};

class CFtpUploadJob : public CFtpJobBase {
 public:
  CFtpUploadJob(CFtpClient& client, std::string localPath, std::string remoteFolder, bool recursive,
                bool localPathIsPattern);
  int Run();

 private:
  void RunInside();
  void UploadFile(const std::string& localPath, const std::string& remoteFolder);

  std::string m_localPath;
  std::string m_remoteFolder;
  bool m_recursive;
  bool m_localPathIsPattern;
};

template <typename Work>
int CFtpJobBase::Guarded(Work work) {
  try {
    work();
  } catch (const CFTPException&) {
    throw;
  } catch (const std::ios_base::failure& failure) {
    throw CFTPException{6, std::string("File Error - ") + failure.what()};
  } catch (const std::filesystem::filesystem_error& failure) {
    throw CFTPException{6, "File Error - Filename = \"" + failure.path1().string() +
                               "\", Error Code: " + std::to_string(failure.code().value())};
  } catch (...) {
    throw CFTPException{0, "An unknown error occured"};
  }
  return 0;
}
