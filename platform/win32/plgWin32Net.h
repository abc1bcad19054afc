#pragma once

// What the translation dialog needs of Windows: HTTP with WinHTTP, XML with
// XmlLite, base64 with CryptoAPI, the shell's folder browser and the
// registry. All of them are system DLLs.

#include "platform/plgBase64.h"
#include "platform/plgFolderDialog.h"
#include "platform/plgHttp.h"
#include "platform/plgSettings.h"
#include "platform/plgXml.h"

namespace plg::platform {

class Win32Http : public Http {
public:
    std::unique_ptr<HttpSession> OpenSession(const std::string& userAgent) override;
};

class Win32Xml : public Xml {
public:
    XmlElement Parse(std::string_view document) override;
    std::string Write(const XmlElement& root) override;
};

class Win32Base64 : public Base64 {
public:
    std::string Encode(std::string_view bytes) override;
    std::optional<std::string> Decode(std::string_view text) override;
};

class Win32FolderDialog : public FolderDialog {
public:
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) override;
};

// HKEY_CURRENT_USER\Software\<key>, then HKEY_LOCAL_MACHINE\Software\<key>.
class Win32Settings : public Settings {
public:
    std::optional<std::string> Read(const std::string& key, const std::string& name) override;
};

// Installs every one of them (the DLL does it at load; Wine tests may too).
void InstallWin32NetServices();

}  // namespace plg::platform
