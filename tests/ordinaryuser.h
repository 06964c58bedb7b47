#pragma once

// Files that an ordinary user may or may not read, for tests that also run as root, to whom
// permissions do not apply.

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>
#include <unistd.h>

// Acts as an ordinary user (uid and gid 65534) for as long as it lives when the test runs as
// root, to whom permissions do not apply; otherwise changes nothing.
class OrdinaryUser {
public:
    OrdinaryUser()
    {
        if (geteuid() == 0) {
            qInfo("running as root, to whom permissions do not apply: acting as uid 65534");
            m_wasRoot = true;
            m_ok = setegid(65534) == 0 && seteuid(65534) == 0;
        }
    }
    ~OrdinaryUser()
    {
        if (m_wasRoot) {
            (void)!seteuid(0);
            (void)!setegid(0);
        }
    }
    bool Ok() const { return m_ok; }

private:
    bool m_wasRoot = false;
    bool m_ok = true;
};

// A folder for the file cases that an ordinary user may enter.
inline void OpenToAll(const QTemporaryDir& dir)
{
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                          QFileDevice::ExeGroup);
}
