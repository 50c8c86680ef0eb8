#include "platform/qt/virtual_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString kLabel = QStringLiteral("virtual line");

// Ours alone: a real folder (not a link to one), owned by this user, that
// nobody else may enter or write.
bool folderIsPrivate(const QString &folder) {
    struct stat st {};
    return lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

// The lock a monitor holds on "<label>.lock" for as long as it runs: a link
// whose lock nobody holds was left by a monitor that ended, however it
// ended, and its pty number may be some other terminal's by now.
QString lockPath(const QString &path) {
    return path + QStringLiteral(".lock");
}

bool monitorHolds(const QString &path) {
    const int fd = open(QFile::encodeName(lockPath(path)).constData(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool held = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd); // also lets go of the lock, had it been free
    return held;
}

// Unix 98 pseudo-terminal slaves (/dev/pts/N).
bool isPty(const struct stat &st) {
    return S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

// A link this user made, to a pty of this user's that a live monitor holds.
bool linkIsTrusted(const QString &path, dev_t *device = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    struct stat target {};
    if (!(lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
          link.st_uid == geteuid() && stat(name.constData(), &target) == 0 && isPty(target) &&
          target.st_uid == geteuid() && monitorHolds(path)))
        return false;
    if (device)
        *device = target.st_rdev;
    return true;
}

} // namespace

bool engineIsVirtualLineLabel(const QString &name) {
    if (name == kLabel)
        return true;
    bool number = false;
    return name.startsWith(kLabel + QLatin1Char(' ')) &&
           name.mid(kLabel.size() + 1).toInt(&number) > 1 && number;
}

namespace {

int offeredLock = -1; // the lock on the label this monitor offers

} // namespace

QString engineVirtualLineFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')))
        return runtime + QStringLiteral("/kelvadro");
    return QStringLiteral("/tmp/kelvadro-%1").arg(geteuid());
}

QStringList engineListVirtualLines() {
    const QString folder = engineVirtualLineFolder();
    QStringList paths;
    if (!folderIsPrivate(folder))
        return paths;
    QStringList names = QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // "virtual line 10" after "virtual line 9".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (engineIsVirtualLineLabel(name) && linkIsTrusted(path))
            paths.append(path);
    }
    return paths;
}

QString engineVirtualLinePath(const QString &label) {
    if (!engineIsVirtualLineLabel(label))
        return QString();
    const QString folder = engineVirtualLineFolder();
    const QString path = folder + QLatin1Char('/') + label;
    return folderIsPrivate(folder) && linkIsTrusted(path) ? path : QString();
}

bool engineVirtualLineHolds(const QString &label, int fd) {
    const QString path = engineVirtualLinePath(label);
    dev_t device = 0;
    struct stat opened {};
    // Checked once more after the open: the link still leads to a pty that
    // the live monitor holds, and it is the very device the descriptor has.
    return !path.isEmpty() && linkIsTrusted(path, &device) && fstat(fd, &opened) == 0 &&
           isPty(opened) && opened.st_rdev == device;
}

QString engineVirtualLineLabel(const QString &path) {
    const QString folder = engineVirtualLineFolder() + QLatin1Char('/');
    return path.startsWith(folder) ? path.mid(folder.size()) : QString();
}

QString engineOfferVirtualLine(const QString &device, QString *why) {
    const QString folder = engineVirtualLineFolder();
    const QByteArray folderName = QFile::encodeName(folder);
    if (mkdir(folderName.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QCoreApplication::translate("Line", "cannot create %1: %2")
                   .arg(folder, QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }
    if (!folderIsPrivate(folder)) {
        *why = QCoreApplication::translate(
                   "Line", "%1 is not a folder of this user's alone (mode 0700); set "
                           "XDG_RUNTIME_DIR to a folder of your own, or ask root to remove it")
                   .arg(folder);
        return QString();
    }
    for (int n = 1; n < 100; ++n) {
        const QString label = n == 1 ? kLabel : QStringLiteral("%1 %2").arg(kLabel).arg(n);
        const QString path = folder + QLatin1Char('/') + label;
        const QByteArray name = QFile::encodeName(path);
        // The label is free when nobody holds its lock: a monitor that held
        // it has ended, however it ended, and its link leads nowhere safe.
        const int lock = open(QFile::encodeName(lockPath(path)).constData(),
                              O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (lock < 0) {
            *why = QCoreApplication::translate("Line", "cannot create %1: %2")
                       .arg(lockPath(path), QString::fromLocal8Bit(strerror(errno)));
            return QString();
        }
        if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
            close(lock);
            continue;
        }
        unlink(name.constData());
        if (symlink(QFile::encodeName(device).constData(), name.constData()) != 0) {
            *why = QCoreApplication::translate("Line", "cannot create %1: %2")
                       .arg(path, QString::fromLocal8Bit(strerror(errno)));
            close(lock);
            return QString();
        }
        if (offeredLock >= 0)
            close(offeredLock); // one line a monitor
        offeredLock = lock;
        return path;
    }
    *why = QCoreApplication::translate("Line", "%1 holds too many virtual lines").arg(folder);
    return QString();
}

void engineWithdrawVirtualLine(const QString &path, const QString &device) {
    if (QFile::symLinkTarget(path) == device)
        QFile::remove(path);
    if (offeredLock >= 0) {
        // The lock file goes while still locked, so no other monitor takes
        // the label in between and loses its lock file.
        unlink(QFile::encodeName(lockPath(path)).constData());
        close(offeredLock);
        offeredLock = -1;
    }
}
