/*
 * Publishes character devices under readable names, as symbolic links in one folder per user.
 * Offering a device creates the folder if needed and takes the first free label; listing and
 * looking up a label return only links that pass the ownership and device checks, and withdrawing
 * removes the link again. The file system holds all the state, so separate processes of one user
 * see the same lines.
 */
#include "platform/virtual_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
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

// A link this user made, to a character device that is there now.
bool linkIsTrusted(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat link {};
    struct stat target {};
    // lstat looks at the link itself and stat follows it, so a link whose device is gone fails
    // here.
    return lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
           link.st_uid == geteuid() && stat(name.constData(), &target) == 0 &&
           S_ISCHR(target.st_mode);
}

bool isLabel(const QString &name) {
    if (name == kLabel)
        return true;
    bool number = false;
    return name.startsWith(kLabel + QLatin1Char(' ')) &&
           name.mid(kLabel.size() + 1).toInt(&number) > 1 && number;
}

} // namespace

QString engineVirtualLineFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Unset or relative, the variable is passed over: user 1000 then gets /tmp/kelvadro-1000.
    if (runtime.startsWith(QLatin1Char('/')))
        return runtime + QStringLiteral("/kelvadro");
    return QStringLiteral("/tmp/kelvadro-%1").arg(geteuid());
}

QStringList engineListVirtualLines() {
    const QString folder = engineVirtualLineFolder();
    QStringList paths;
    if (!folderIsPrivate(folder))
        return paths;
    // On Unix the System filter lets links to devices through, and broken links too, which
    // linkIsTrusted drops below.
    QStringList names = QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // "virtual line 10" after "virtual line 9".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (isLabel(name) && linkIsTrusted(path))
            paths.append(path);
    }
    return paths;
}

QString engineVirtualLinePath(const QString &label) {
    if (!isLabel(label))
        return QString();
    const QString folder = engineVirtualLineFolder();
    const QString path = folder + QLatin1Char('/') + label;
    return folderIsPrivate(folder) && linkIsTrusted(path) ? path : QString();
}

// Works on the text alone, so it still answers once the link is gone.
QString engineVirtualLineLabel(const QString &path) {
    const QString folder = engineVirtualLineFolder() + QLatin1Char('/');
    return path.startsWith(folder) ? path.mid(folder.size()) : QString();
}

QString engineOfferVirtualLine(const QString &device, QString *why) {
    const QString folder = engineVirtualLineFolder();
    const QByteArray folderName = QFile::encodeName(folder);
    // A folder that already exists is accepted here, whoever made it; the check after this
    // decides.
    if (mkdir(folderName.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QCoreApplication::translate("Line", "cannot create %1: %2")
                   .arg(folder, QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }
    if (!folderIsPrivate(folder)) {
        *why = QCoreApplication::translate("Line",
                                           "%1 is not a folder of this user's alone (mode 0700); "
                                           "remove it and start again")
                   .arg(folder);
        return QString();
    }
    for (int n = 1; n < 100; ++n) {
        const QString label = n == 1 ? kLabel : QStringLiteral("%1 %2").arg(kLabel).arg(n);
        const QString path = folder + QLatin1Char('/') + label;
        const QByteArray name = QFile::encodeName(path);
        // A link whose device is gone was left by a monitor that was killed.
        struct stat st {};
        if (lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) &&
            stat(name.constData(), &st) != 0)
            unlink(name.constData());
        if (symlink(QFile::encodeName(device).constData(), name.constData()) == 0)
            return path;
        if (errno != EEXIST) {
            *why = QCoreApplication::translate("Line", "cannot create %1: %2")
                       .arg(path, QString::fromLocal8Bit(strerror(errno)));
            return QString();
        }
    }
    *why = QCoreApplication::translate("Line", "%1 holds too many virtual lines").arg(folder);
    return QString();
}

// The label may have passed to another device meanwhile, so the link goes only while it still
// points to this one.
void engineWithdrawVirtualLine(const QString &path, const QString &device) {
    if (QFile::symLinkTarget(path) == device)
        QFile::remove(path);
}
