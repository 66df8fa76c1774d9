#include "Store.h"

#include "base/Lang.h"
#include "base/Monster.h"
#include "platform/AtomicFile.h"

#include <QLocale>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// The script runs with /bin/bash and coreutils and procps only. Every value
// the store writes into it is single-quoted, so a home folder named like
// a$(x)`b"c stays plain text. The journal it replays lives in a folder that
// sync services and other programs can write: it replays only the program's
// own kinds, only plain absolute paths inside the home, and never through a
// symbolic link.
const char* const kTemplate = R"SCRIPT(#!/bin/bash
# __T_TITLE__
# __T_PROMISE__

HERE="$(cd -- "$(dirname -- "$0")" && pwd)"
# shellcheck disable=SC2016 # the path is plain text on purpose
LOCAL=__LOCAL__

# What it says, in the language the kit was written in.
T_NO_HOME=__T_NO_HOME__
T_ENTER=__T_ENTER__
T_QUIT_FIRST=__T_QUIT_FIRST__
T_HALF_GONE=__T_HALF_GONE__
T_HALF_KEPT=__T_HALF_KEPT__
T_BACK=__T_BACK__
T_FAILED=__T_FAILED__
T_VISIBLE=__T_VISIBLE__
T_OLD_PLACE=__T_OLD_PLACE__
T_LOG_KEPT=__T_LOG_KEPT__
T_DONE=__T_DONE__
T_NOTHING_DELETED=__T_NOTHING_DELETED__

# Without a home folder every path would pass for one inside it.
HOME="${HOME%/}"
case "$HOME" in
    /?*) ;;
    *) HOME="" ;;
esac
if [ -z "$HOME" ] || [ ! -d "$HOME" ]; then
    echo "$T_NO_HOME"
    if [ -z "$NOMLET_TEST" ]; then
        read -r -p "$T_ENTER" _
    fi
    exit 1
fi

DESK="$HOME/Desktop"
DIRS="${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs"
if [ -f "$DIRS" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        case "$line" in
            XDG_DESKTOP_DIR=*)
                value="${line#XDG_DESKTOP_DIR=}"
                value="${value#\"}"
                value="${value%\"}"
                # shellcheck disable=SC2016 # matches the literal text $HOME/
                case "$value" in
                    '$HOME/'*) DESK="$HOME/${value#\$HOME/}" ;;
                    /*) DESK="$value" ;;
                esac
                ;;
        esac
    done < "$DIRS"
fi
moved=0
failed=0

if [ -z "$NOMLET_TEST" ]; then
    if pgrep -u "$(id -u)" -x nomlet > /dev/null 2>&1; then
        echo "$T_QUIT_FIRST"
        read -r -p "$T_ENTER" _
        exit 1
    fi
fi

there() {
    [ -e "$1" ] || [ -L "$1" ]
}

# Sets FREE to the first name like $1 that nothing uses: "rapor 2.pdf",
# "Notlar 2", ".env 2".
free_path() {
    local p="$1" dir name stem ext n
    FREE="$p"
    there "$p" || return 0
    dir="${p%/*}"
    name="${p##*/}"
    if [[ "$name" == *.* && "$name" != .* ]]; then
        stem="${name%.*}"
        ext=".${name##*.}"
    else
        stem="$name"
        ext=""
    fi
    n=2
    while there "$dir/$stem $n$ext"; do
        n=$((n + 1))
    done
    FREE="$dir/$stem $n$ext"
}

# Sets NOTE to a slot note read whole: every byte but one final line feed.
read_note() {
    NOTE=""
    [ -f "$1" ] && [ ! -L "$1" ] || return 1
    IFS= read -r -N 65536 NOTE < "$1"
    NOTE="${NOTE%$'\n'}"
    [ -n "$NOTE" ]
}

# An absolute path without empty, "." or ".." parts.
plain_path() {
    case "$1" in
        /*) ;;
        *) return 1 ;;
    esac
    case "$1/" in
        */../* | */./* | *//*) return 1 ;;
    esac
    return 0
}

# A plain path inside the home folder.
home_path() {
    plain_path "$1" || return 1
    case "$1" in
        "$HOME"/?*) return 0 ;;
    esac
    return 1
}

# No symbolic link on the way from the home folder down to $1.
no_links() {
    local rest="${1#"$HOME"/}" cur="$HOME" part
    while [ -n "$rest" ]; do
        part="${rest%%/*}"
        if [ "$part" = "$rest" ]; then
            rest=""
        else
            rest="${rest#*/}"
        fi
        [ -z "$part" ] && continue
        cur="$cur/$part"
        [ -L "$cur" ] && return 1
    done
    return 0
}

# Where an item of a slot may go back to. The slots lie in folders others
# can write (a synced Documents), so a note is followed only to a plain
# path inside the home, outside hidden folders and not to a dot-file of the
# home itself, through folders that are no symbolic links.
trusted_target() {
    local rest part cur="$HOME"
    home_path "$1" || return 1
    rest="${1#"$HOME"/}"
    case "$rest" in
        .*) return 1 ;;
    esac
    while [[ "$rest" == */* ]]; do
        part="${rest%%/*}"
        rest="${rest#*/}"
        case "$part" in
            .*) return 1 ;;
        esac
        cur="$cur/$part"
        [ -d "$cur" ] && [ ! -L "$cur" ] || return 1
    done
    return 0
}

# Writes nothing over $2 unless $1 reached the disk whole.
replace_with() {
    if sync -- "$1" 2> /dev/null && mv -f -- "$1" "$2"; then
        return 0
    fi
    rm -f -- "$1"
    return 1
}

# Takes the name of $1 out of its folder's ".hidden"; the file goes when empty.
unhide() {
    local dir="${1%/*}" name="${1##*/}" list tmp line kept=0 written=1
    list="$dir/.hidden"
    there "$list" || return 0
    [ -L "$list" ] && return 1
    [ -f "$list" ] || return 1
    tmp="$(mktemp "$dir/.hidden.XXXXXX")" || return 1
    while IFS= read -r line || [ -n "$line" ]; do
        [ "$line" = "$name" ] && continue
        kept=1
        printf '%s\n' "$line" >> "$tmp" || written=0
    done < "$list"
    if [ "$kept" = 0 ]; then
        rm -f -- "$tmp" "$list"
        return 0
    fi
    if [ "$written" = 0 ]; then
        rm -f -- "$tmp"
        return 1
    fi
    replace_with "$tmp" "$list"
}

for BASE in "$HERE" "$LOCAL"; do
    [ -d "$BASE" ] || continue
    for slot in "$BASE"/*/; do
        slot="${slot%/}"
        [ -d "$slot" ] || continue
        [ -L "$slot" ] && continue
        [ -f "$slot/.eski-yer" ] || [ -f "$slot/.tasiniyor" ] || continue
        home=""
        if read_note "$slot/.eski-yer" || read_note "$slot/.tasiniyor"; then
            home="$NOTE"
        fi
        plain_path "$home" || home=""
        for entry in "$slot"/* "$slot"/.[!.]* "$slot"/..?*; do
            there "$entry" || continue
            name="${entry##*/}"
            case "$name" in
                .eski-yer | .tasiniyor) continue ;;
                .nomlet-yarim-[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])
                    # A copy across file systems cut short: the original was
                    # never touched, so only the half copy goes.
                    if [ -n "$home" ] && there "$home"; then
                        rm -rf -- "$entry"
                        echo "$T_HALF_GONE$home"
                    else
                        echo "$T_HALF_KEPT$entry"
                        failed=$((failed + 1))
                    fi
                    continue
                    ;;
            esac
            target="$DESK/$name"
            if [ -n "$home" ] && trusted_target "${home%/*}/$name"; then
                target="${home%/*}/$name"
            fi
            free_path "$target"
            target="$FREE"
            if mv -n -- "$entry" "$target" 2> /dev/null && there "$target" && ! there "$entry"; then
                echo "$T_BACK$target"
                moved=$((moved + 1))
            else
                echo "$T_FAILED$entry"
                failed=$((failed + 1))
            fi
        done
        left=0
        for entry in "$slot"/* "$slot"/.[!.]* "$slot"/..?*; do
            there "$entry" || continue
            case "${entry##*/}" in
                .eski-yer | .tasiniyor) ;;
                *) left=1 ;;
            esac
        done
        if [ "$left" = 0 ]; then
            rm -f -d -- "$slot/.eski-yer" "$slot/.tasiniyor" "$slot" 2> /dev/null || true
        fi
    done
done

LOG="$HERE/.hareketler.tsv"
if [ -s "$LOG" ] && [ -f "$LOG" ] && [ ! -L "$LOG" ]; then
    mapfile -t lines < "$LOG"
    kept=()
    for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
        line="${lines[i]}"
        tabs="${line//[!$'\t']/}"
        if [ "${#tabs}" -ne 2 ]; then
            kept[i]=1
            continue
        fi
        kind="${line%%$'\t'*}"
        rest="${line#*$'\t'}"
        from="${rest%%$'\t'*}"
        to="${rest#*$'\t'}"
        case "$kind" in
            gizle)
                if home_path "$from" && no_links "${from%/*}" && unhide "$from"; then
                    echo "$T_VISIBLE$from"
                else
                    kept[i]=1
                fi
                ;;
            tasi | klasor)
                if ! home_path "$from" || ! home_path "$to" || ! there "$to"; then
                    kept[i]=1
                    continue
                fi
                if ! no_links "${from%/*}" || ! no_links "${to%/*}"; then
                    echo "$T_FAILED$to"
                    kept[i]=1
                    continue
                fi
                mkdir -p -- "${from%/*}" 2> /dev/null
                free_path "$from"
                target="$FREE"
                if no_links "${target%/*}" && mv -n -- "$to" "$target" 2> /dev/null && there "$target" && ! there "$to"; then
                    echo "$T_OLD_PLACE$target"
                else
                    echo "$T_FAILED$to"
                    kept[i]=1
                fi
                ;;
            *)
                kept[i]=1
                ;;
        esac
    done
    if [ "${#kept[@]}" -eq 0 ]; then
        : > "$LOG"
    elif tmp="$(mktemp "$HERE/.hareketler.XXXXXX")"; then
        written=1
        for ((i = 0; i < ${#lines[@]}; i++)); do
            if [ -n "${kept[i]}" ]; then
                printf '%s\n' "${lines[i]}" || written=0
            fi
        done > "$tmp"
        # On a full disk the old copy stays as it was.
        if [ "$written" = 0 ] || ! replace_with "$tmp" "$LOG"; then
            rm -f -- "$tmp"
            echo "$T_LOG_KEPT"
        fi
    fi
fi

echo
done_line="${T_DONE//__MOVED__/$moved}"
echo "${done_line//__FAILED__/$failed}"
echo "$T_NOTHING_DELETED"
if [ -z "$NOMLET_TEST" ]; then
    read -r -p "$T_ENTER" _
fi
exit 0)SCRIPT";

QString shellQuote(const QString& value)
{
    QString quoted = value;
    quoted.replace('\'', QStringLiteral("'\\''"));
    return '\'' + quoted + '\'';
}

QString readMe()
{
    return L({QLocale(QLocale::Turkish).toUpper("BU KLASÖR " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " KARNI"),
              "",
              "Nomlet hiçbir dosyayı silmez. Yediği her dosya bu klasörde (ya da ~/.local/share/Munchery/Karin içinde) durur.",
              "Her dosyanın yanında, eski yerini yazan gizli bir not vardır.",
              "",
              "Dosyalarını geri almak için:",
              "1. En kolayı: " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " menüsünden \"Her şeyi eski yerine koy\".",
              "2. Nomlet açılmıyorsa ya da silindiyse: bu klasördeki \"Nomlet - Her Şeyi Geri Koy\" dosyasını çalıştır.",
              "   (Dosya yöneticisinde sağ tık › Program olarak çalıştır; ya da uçbirimde: bash \"Nomlet - Her Şeyi Geri Koy.command\".) Her dosya eski yerine döner, hiçbir şey silinmez.",
              "   Eski yerinde aynı adda bir dosya varsa ikisi de korunur, gelen dosyanın adına sayı eklenir.",
              "3. İstersen bu klasördeki dosyaları elle de sürükleyip istediğin yere koyabilirsin.",
              "",
              "Öneri: Her bilgisayarda düzenli yedek açık olsun (örneğin Yedekler uygulaması, Déjà Dup)."},
             {"THIS FOLDER IS NOMLET'S BELLY",
              "",
              "Nomlet never deletes files. Every file it eats is kept in this folder (or in ~/.local/share/Munchery/Karin).",
              "Next to each file there is a hidden note with its original location.",
              "",
              "To get your files back:",
              "1. Easiest: choose \"Put everything back\" from Nomlet's menu.",
              "2. If Nomlet won't open or was deleted: run \"Nomlet - Put Everything Back\" in this folder.",
              "   (In the file manager: right-click › Run as a Program; or in a terminal: bash \"Nomlet - Put Everything Back.command\".) Every file returns to its place; nothing is deleted.",
              "   If a file with the same name is already there, both are kept and the returning file gets a number added.",
              "3. You can also drag the files out of this folder by hand.",
              "",
              "Tip: keep regular backups on (for example the Backups app, Déjà Dup)."})
        .join('\n');
}

bool differs(const QString& path, const QByteArray& bytes)
{
    const AtomicFile::Contents now = AtomicFile::read(path, 1024 * 1024);
    return !now.ok || now.bytes != bytes;
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    (void)AtomicFile::write(path, bytes); // the next start tries again
}


// The script's own lines in the language of the moment, each a quoted shell
// word; the two comment lines are kept to one line each.
QHash<QString, QString> scriptWords(const QString& localBelly)
{
    const auto line = [](QString text) { return text.replace('\n', ' ').replace('\r', ' '); };
    return {
        {"LOCAL", shellQuote(localBelly)},
        {"T_TITLE", line(L("Nomlet kurtarma: karındaki her dosyayı eski yerine koyar ve " + Monster::withSuffix(Monster::productName, Monster::Suffix::genitive) + " taşımalarını geri alır.",
                           "Nomlet rescue: puts every file in the belly back where it was and undoes Nomlet's moves."))},
        {"T_PROMISE", line(L("Hiçbir dosya silinmez; hiçbir dosyanın üstüne yazılmaz.",
                             "No file is deleted; no file is written over."))},
        {"T_NO_HOME", shellQuote(L("HOME tanımlı değil; ev klasörü bilinmeden hiçbir şey taşınmaz.",
                                   "HOME is not set; nothing is moved without knowing the home folder."))},
        {"T_ENTER", shellQuote(L("Kapatmak için Enter'a bas...", "Press Enter to close..."))},
        {"T_QUIT_FIRST", shellQuote(L("Önce " + Monster::withSuffix(Monster::productName, Monster::Suffix::accusative) + " kapat (sistem tepsisindeki simge › Çık), sonra bu dosyayı yeniden aç.",
                                      "Quit Nomlet first (the icon in the system tray › Quit), then open this file again."))},
        {"T_HALF_GONE", shellQuote(L("Yarım kopya kaldırıldı, aslı yerinde: ", "Half copy removed, the original is in place: "))},
        {"T_HALF_KEPT", shellQuote(L("YARIM KOPYA, dokunulmadı: ", "HALF COPY, left untouched: "))},
        {"T_BACK", shellQuote(L("Geri kondu: ", "Put back: "))},
        {"T_FAILED", shellQuote(L("TAŞINAMADI: ", "COULD NOT MOVE: "))},
        {"T_VISIBLE", shellQuote(L("Görünür yapıldı: ", "Made visible: "))},
        {"T_OLD_PLACE", shellQuote(L("Eski yerine kondu: ", "Back in its old place: "))},
        {"T_LOG_KEPT", shellQuote(L("Taşıma kaydı güncellenemedi; eski hâli olduğu gibi duruyor.",
                                    "The move log could not be updated; it stays as it was."))},
        {"T_DONE", shellQuote(L("Bitti. Karından geri konan: \\(moved), taşınamayan: \\(failed).",
                                "Done. Put back from the belly: \\(moved), could not move: \\(failed).",
                                {QStringLiteral("__MOVED__"), QStringLiteral("__FAILED__")}))},
        {"T_NOTHING_DELETED", shellQuote(L("Hiçbir dosya silinmedi.", "No file was deleted."))},
    };
}

} // namespace

QString Store::rescueScript(const QString& localBelly)
{
    // One pass, so that nothing filled in is read as a slot again.
    const QHash<QString, QString> words = scriptWords(localBelly);
    static const QRegularExpression slot(QStringLiteral("__([A-Z_]+)__"));
    const QString text = QString::fromUtf8(kTemplate);
    QString out;
    qsizetype at = 0;
    for (auto it = slot.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto word = words.constFind(m.captured(1));
        if (word == words.constEnd())
            continue;
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += *word;
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

QString Store::rescueScriptPath() const
{
    return m_cloud + '/' + L("Nomlet - Her Şeyi Geri Koy.command", "Nomlet - Put Everything Back.command");
}

QString Store::rescueReadMePath() const
{
    return m_cloud + '/' + L("BENİ OKU - Dosyalarını geri almak.txt", "READ ME - Getting your files back.txt");
}

void Store::writeRescueKit()
{
    if (!QFileInfo(m_cloud).isDir())
        return;
    const QByteArray script = rescueScript(m_belly).toUtf8();
    const QString scriptPath = rescueScriptPath();
    if (differs(scriptPath, script))
        writeWhole(scriptPath, script);
    QFile::setPermissions(scriptPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther);
    const QByteArray text = readMe().toUtf8();
    const QString readMePath = rescueReadMePath();
    if (differs(readMePath, text))
        writeWhole(readMePath, text);
}
