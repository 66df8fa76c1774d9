/*
 * Measures a deck's HTML in a separate program and reports which sections overflow. A pool thread
 * feeds the page to the program's standard input, and the parsed answer is queued back to the main
 * thread. There it races a timer: whichever reaches finish first delivers, and the other is
 * dropped. The list of running checks has no lock, so checks must be started on the main thread,
 * and its event loop must run for an answer to arrive.
 */
#include "SlideCheck.h"

#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QThreadPool>
#include <QTimer>

#include <unistd.h>
#include <utility>

namespace {

// Per section: make it the shown one at its own size, then five tests, each
// adding its text once when one of its elements is cut: past the section's
// bottom or right edge less 6 px, or wider inside than its box by over 3 px.
const char* const kMeasure = R"js((function () {
  var tests = [
    ['h1, h2', 'başlık çok uzun'],
    ['li, .body ul, blockquote', 'maddeler ya da yazı slayta sığmıyor'],
    ['.tile b', 'rakam kutusuna sığmıyor'],
    ['.card, .col, .tile span', 'kartın ya da sütunun yazısı sığmıyor'],
    ['.chart .col span, .time span', 'etiketler sığmıyor']
  ];
  var s = document.querySelectorAll('section'), out = {};
  for (var i = 0; i < s.length; i++) {
    for (var j = 0; j < s.length; j++) s[j].classList.remove('on');
    s[i].classList.add('on');
    s[i].style.transform = 'none';
    var r = s[i].getBoundingClientRect(), found = [];
    for (var t = 0; t < tests.length; t++) {
      var es = s[i].querySelectorAll(tests[t][0]);
      for (var k = 0; k < es.length; k++) {
        var e = es[k], b = e.getBoundingClientRect();
        if (b.width === 0 || b.height === 0) continue;
        if (b.bottom > r.bottom - 6 || b.right > r.right - 6 || e.scrollWidth > e.clientWidth + 3) {
          found.push(tests[t][1]);
          break;
        }
      }
    }
    if (found.length) out[String(i + 1)] = found.join(', ');
  }
  return JSON.stringify(out);
})())js";

// The measuring program may finish a little after the check gave up; its
// late answer is then dropped.
constexpr int kProgramGraceMs = 2000;

} // namespace

QList<SlideCheck*> SlideCheck::s_running;

SlideCheck::SlideCheck(Done done)
    : m_done(std::move(done))
{
}

void SlideCheck::run(const QString& html, Done done)
{
    run(html, std::move(done), Options{});
}

void SlideCheck::run(const QString& html, Done done, const Options& options)
{
    // The callback needs the check's address, so the object is made with an empty one that is
    // replaced before start.
    auto* check = new SlideCheck({});
    s_running.append(check);
    // The check leaves the list before `done` runs, so runningCount no longer counts it there.
    // Deletion is deferred because finish is still executing on this object.
    check->m_done = [check, done = std::move(done)](const std::optional<Findings>& findings) {
        s_running.removeAll(check);
        check->deleteLater();
        if (done)
            done(findings);
    };
    check->start(html, options);
}

int SlideCheck::runningCount()
{
    return int(s_running.size());
}

QString SlideCheck::measuringScript()
{
    return QString::fromUtf8(kMeasure);
}

QString SlideCheck::measureProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/nomlet-page-measure");
}

QStringList SlideCheck::measureEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The page is our own deck with every outside request refused; as root the
    // engine will not start at all with its sandbox on.
    if (geteuid() == 0)
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return environment.toStringList();
}

void SlideCheck::start(const QString& html, const Options& options)
{
    ProcessRunner::Options process;
    process.program = options.program.isEmpty() ? measureProgram() : options.program;
    process.environment = measureEnvironment();
    process.arguments = options.arguments.isEmpty()
                            ? QStringList{QString::number(kWidth), QString::number(kHeight), measuringScript()}
                            : options.arguments;
    process.stdinBytes = html.toUtf8();
    // The program gets longer than the check: by default the timer ends the check at 10000 ms,
    // while the program's limit is 12000 ms.
    process.timeoutMs = options.timeoutMs + kProgramGraceMs;
    process.graceMs = 1000;
    process.maxOutput = 1024 * 1024;

    // The check may be gone when the program ends; the pointer then reads null. It is tested on
    // the main thread, where the object is deleted, so the two can't overlap.
    const QPointer<SlideCheck> self(this);
    QThreadPool::globalInstance()->start([self, process] {
        const ProcessRunner::Result result = ProcessRunner::run(process);
        const std::optional<Findings> findings =
            result.ok() ? parse(result.stdoutBytes) : std::optional<Findings>{};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, findings] {
                if (self)
                    self->finish(findings);
            },
            Qt::QueuedConnection);
    });
    // With the check as context, the timer goes away with it.
    QTimer::singleShot(options.timeoutMs, this, [this] { finish(std::nullopt); });
}

void SlideCheck::finish(const std::optional<Findings>& findings)
{
    // Both paths may arrive before the deferred deletion; the second one stops here.
    if (m_finished)
        return;
    m_finished = true;
    // Taking the callback out first keeps it alive in a local variable while it runs and leaves
    // the member empty.
    const Done done = std::exchange(m_done, {});
    if (done)
        done(findings);
}

std::optional<SlideCheck::Findings> SlideCheck::parse(const QByteArray& answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // One value that isn't text voids the whole answer, while a bad key below drops just its own
    // entry: {"x":"a","2":"b"} gives 2 with "b", but {"x":1,"2":"b"} gives nothing.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!it.value().isString())
            return std::nullopt;
    Findings findings;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool whole = false;
        const int number = it.key().toInt(&whole, 10);
        // toInt also takes "+3" and " 3"; those spellings are dropped so they can't stand in for
        // "3".
        if (whole && !it.key().startsWith(u'+') && !it.key().startsWith(u' '))
            findings.insert(number, it.value().toString());
    }
    return findings;
}
