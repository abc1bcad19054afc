#pragma once

// The test translation portal (preklady_portal.py) as a process of the test:
// started on loopback with a scenario, stopped when the object goes. Linux only.

#include <string>
#include <vector>

namespace plg::test {

class TestPortal {
public:
    // The scenario as JSON (see the script's own description).
    explicit TestPortal(const std::string& scenarioJson);
    ~TestPortal();
    TestPortal(const TestPortal&) = delete;
    TestPortal& operator=(const TestPortal&) = delete;

    // "http://127.0.0.1:<port>" ("https://..." for a scenario with tls).
    const std::string& Address() const { return address_; }
    // The lines the portal logged so far, one per request (or item).
    std::vector<std::string> Log() const;
    // A fresh, empty folder of this portal's, removed with it.
    const std::string& Folder() const { return folder_; }
    // Closes the portal's input and waits for it to end (it is killed after
    // 2 s); true when it ended by itself. The destructor stops it too.
    bool Stop();

private:
    std::string folder_;
    std::string address_;
    int pid_ = -1;
    int stdin_ = -1;
    bool ended_ = false;
};

}  // namespace plg::test
