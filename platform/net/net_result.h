// The results of the connection classes: 0 is success, every other value names why a request
// stopped. LastError() of the class that returned one holds a readable text for it.
#pragma once

namespace net {

inline constexpr int kNetOk = 0;
inline constexpr int kNetBadText = 1;         // a text would change the request (CR, LF, NUL, a bad host)
inline constexpr int kNetConnectFailed = 2;   // no connection to the server
inline constexpr int kNetLoginDenied = 3;     // the server refused the user name or password
inline constexpr int kNetRemoteRefused = 4;   // the server answered a command with an error
inline constexpr int kNetTransferBroken = 5;  // the data ended before the server's own end
inline constexpr int kNetCancelled = 6;       // the progress hook asked to stop
inline constexpr int kNetLocalFailed = 7;     // the local side could not take or give the data
inline constexpr int kNetHttpStatus = 8;      // the web server answered with a status other than 2xx
inline constexpr int kNetDeclined = 9;        // the opened hook chose not to read the body
inline constexpr int kNetNotLoggedIn = 10;    // an FTP request before a successful login
inline constexpr int kNetFailed = 11;         // anything else the library reported

}  // namespace net
