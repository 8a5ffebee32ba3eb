#pragma once

// A folder where the window's writes fail, holding an old file that must
// survive them. Two ways, both through the same write(2) calls the program
// makes: a small tmpfs filled to the brim (where the test may mount one,
// which needs root), or a limit on the size of files this process may write
// (setrlimit RLIMIT_FSIZE, with SIGXFSZ ignored so the write fails with
// EFBIG instead of ending the process) that holds only while the test acts.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>

class FullFolder {
public:
    enum class Kind { FullDisk, SizeLimit };

    // Makes the folder path (which must not exist) with the old file in it.
    FullFolder(const QString& path, Kind kind, const QString& oldFile, const QByteArray& oldBytes)
        : m_path(path), m_kind(kind)
    {
        if (!QDir().mkpath(path)) {
            m_problem = QStringLiteral("cannot make ") + path;
            return;
        }
        if (kind == Kind::FullDisk) {
            if (mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, "size=64k") != 0) {
                m_problem =
                    QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            m_mounted = true;
        }
        QFile old(Path(oldFile));
        if (!old.open(QIODevice::WriteOnly) || old.write(oldBytes) != oldBytes.size() || !old.flush()) {
            m_problem = QStringLiteral("cannot write the old file");
            return;
        }
        old.close();
        if (kind == Kind::FullDisk) {
            // Filled until the file system says there is no room left.
            QFile filler(Path(QStringLiteral("filler")));
            filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            const QByteArray block(1024, 'x');
            while (filler.write(block) == block.size()) { }
        }
    }
    ~FullFolder()
    {
        Release();
        if (m_mounted) umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
        QDir(m_path).removeRecursively();
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    // Empty when the folder is ready, else why it could not be made.
    const QString& problem() const { return m_problem; }

    QString Path(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // From now until Release, a write beyond the first bytes of a file fails.
    void Hold()
    {
        if (m_kind != Kind::SizeLimit) return;
        getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_oldLimit;
        limit.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        m_held = true;
    }
    void Release()
    {
        if (!m_held) return;
        setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
        m_held = false;
    }

    // The reason the system gives for the failed write.
    QString Reason() const { return QString::fromLocal8Bit(std::strerror(m_kind == Kind::FullDisk ? ENOSPC : EFBIG)); }

    // The names in the folder besides the filler.
    QStringList Names() const
    {
        QStringList names = QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QString m_path;
    Kind m_kind;
    QString m_problem;
    bool m_mounted = false;
    bool m_held = false;
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
