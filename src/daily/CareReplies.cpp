// What the care check-ins say: the questions, the monster's replies, the
// remarks it recognises and the line about yesterday.
#include "daily/Care.h"

#include "base/Fold.h"
#include "base/Lang.h"
#include "base/Plural.h"

#include <algorithm>

namespace {

QString number(int n)
{
    return QString::number(n);
}

// The reply by answer index: 0, 1, and 2 for anything from 2 on.
QString byChoice(int choice, const QString& first, const QString& second, const QString& third)
{
    // The clamp also turns a negative index into 0.
    const int picked = std::clamp(choice, 0, 2);
    return picked == 0 ? first : picked == 1 ? second : third;
}

// Looks for the phrases anywhere in the sentence. They have to be written the way fold() leaves
// text, in small letters and without Turkish marks ("su ictim"), or they never match.
bool mentions(const QString& folded, std::initializer_list<const char*> phrases)
{
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](const char* phrase) { return folded.contains(QLatin1String(phrase)); });
}

} // namespace

// Picks the wording from what today's and yesterday's records hold. The order of the choices is a
// contract with answer(), which sees only the index: for water, lunch, rest and late night, 0 is
// the yes. A reordered list needs answer() changed with it.
Care::Question Care::question(Topic topic, const Day& today, const std::optional<Day>& yesterday) const
{
    const QStringList later = {L("İçtim", "I did"), L("Birazdan", "In a bit")};
    const QStringList threeWays = {L("İyi", "Good"), L("Fena değil", "Okay"), L("Zor", "Tough")};
    switch (topic) {
    case Topic::water:
        // A glass today outranks yesterday's count, so the comparison with yesterday is made only
        // while today has none.
        if (today.water >= 1)
            return {topic,
                    L("Son bardaktan beri epey oldu. Bir bardak su daha içtin mi? 💧",
                      "It's been a while since your last glass. Had some more water? 💧"),
                    later};
        // A record of yesterday without any water gets the plain question below. The Turkish
        // sentence is the same for one glass and for several; only the English one needs the two
        // forms.
        if (yesterday && yesterday->water >= 1)
            return {topic,
                    Plural::pick(yesterday->water,
                                 L("Dün \\(n) bardak su içmiştin. Bugün içtin mi? 💧",
                                   "You had \\(n) glass of water yesterday. Had any today? 💧", {number(yesterday->water)}),
                                 L("Dün \\(n) bardak su içmiştin. Bugün içtin mi? 💧",
                                   "You had \\(n) glasses of water yesterday. Had any today? 💧",
                                   {number(yesterday->water)})),
                    later};
        return {topic, L("Bugün hiç su içtin mi? 💧", "Have you had any water today? 💧"), later};
    case Topic::lunch:
        return {topic, L("Öğle yemeği yedin mi? 🍽", "Have you had lunch? 🍽"),
                {L("Yedim", "I did"), L("Henüz değil", "Not yet")}};
    case Topic::rest: {
        // Below two hours the text is a fixed hour and a half, which suits the 90 minutes next()
        // waits for. From 120 minutes on the hours are rounded down: 150 minutes is 2.5 and reads
        // as 2 hours.
        const double hours = m_activeMinutes / 60.0;
        const QString stretch = hours >= 2 ? L("\\(n) saattir", "\\(n) hours", {number(int(hours))})
                                           : L("bir buçuk saattir", "an hour and a half");
        return {topic,
                L("\\(d) aralıksız ekrandasın. 5 dakika kalkıp esneyelim mi? 🙆",
                  "You've been at the screen for \\(d) straight. Stretch for 5 minutes? 🙆", {stretch}),
                {L("Tamam", "Okay"), L("Birazdan", "In a bit")}};
    }
    case Topic::sleep: {
        const QStringList choices = {L("İyi", "Well"), L("Fena değil", "Okay"), L("Kötü", "Badly")};
        // 2 is the index of the tough answer as answer() stored it the evening before.
        if (yesterday && yesterday->mood == 2)
            return {topic,
                    L("Dün zor bir gün demiştin. Bu gece iyi uyuyabildin mi? 🌙",
                      "You said yesterday was tough. Did you sleep okay? 🌙"),
                    choices};
        return {topic, L("Günaydın! Dün gece iyi uyudun mu? 🌙", "Morning! Did you sleep well? 🌙"), choices};
    }
    case Topic::mood:
        // Refers back to this morning's sleep answer, where 2 means badly. An unanswered sleep
        // question leaves `slept` empty and gives the plain wording.
        if (today.slept == 2)
            return {topic,
                    L("Sabah kötü uyuduğunu söylemiştin. Günün nasıl geçti?",
                      "You said you slept badly. How did the day go?"),
                    threeWays};
        return {topic, L("Günün nasıl geçti?", "How was your day?"), threeWays};
    case Topic::lateNight:
        break;
    }
    return {Topic::lateNight,
            L("Saat epey geç oldu. Yakında uyumayı düşünür müsün? 😴", "It's pretty late. Thinking about sleep soon? 😴"),
            {L("Tamam", "Okay"), L("Biraz daha", "A bit more")}};
}

// Records the pressed choice and returns the monster's reply. A yes is written to the day, a no to
// water, lunch or rest sets a snooze, and the late night answer changes nothing.
std::optional<QString> Care::answer(Topic topic, std::optional<int> choice, const QDateTime& now)
{
    // A card closed without a choice sets no snooze and gets no reply.
    if (!choice)
        return std::nullopt;
    const int c = *choice;
    switch (topic) {
    case Topic::water:
        if (c == 0)
            return drank(now);
        // The 45 also stands in the reply, in both languages, so the number has to change in all
        // three places. The same goes for the 40 and the 20 below.
        snooze(topic, 45, now);
        return L("Tamam, 45 dakika sonra yine sorarım. Unutma ama!", "Okay, I'll ask again in 45 minutes. Don't forget!");
    case Topic::lunch:
        if (c == 0) {
            update(now, [](Day& day) { day.lunch = true; });
            return L("Afiyet olsun! 😋", "Enjoy! 😋");
        }
        // `lunch` stays empty and is not set to false, since next() tests only whether it holds a
        // value.
        snooze(topic, 40, now);
        return L("Bir şeyler ye ama. 40 dakika sonra yine soracağım.", "Do eat something. I'll ask again in 40 minutes.");
    case Topic::rest:
        if (c == 0) {
            update(now, [](Day& day) { day.rests += 1; });
            // Begins a new stretch. Left at 90 or more, the count would keep the rest test in
            // next() true right after the break was agreed to.
            m_activeMinutes = 0;
            return L("Süper! Ben burada bekliyorum, sen biraz esne.", "Great! I'll wait right here, go stretch.");
        }
        snooze(topic, 20, now);
        return L("Peki, 20 dakika sonra hatırlatırım.", "Okay, I'll remind you in 20 minutes.");
    case Topic::sleep:
        // The bare index is saved, so the order of the choices is part of the stored format:
        // swapping two of them would change what older records mean.
        update(now, [c](Day& day) { day.slept = c; });
        return byChoice(c,
                        L("Harika! O zaman bugün enerjin yerindedir. ☀️", "Great! Plenty of energy today then. ☀️"),
                        L("Fena değilmiş. Bugün kendini fazla yorma.", "Not bad. Take it easy today."),
                        L("Üzüldüm. Bugün işini kolaylaştırırım, dağınıklığı bana bırak.",
                          "Sorry to hear that. I'll make today easier, leave the mess to me."));
    case Topic::mood:
        // Read again the next day by morningLine() and by the sleep question, both of which look
        // for a tough day.
        update(now, [c](Day& day) { day.mood = c; });
        return byChoice(c, L("Buna çok sevindim! 😊", "So glad to hear it! 😊"),
                        L("Fena değil de iyidir. Yarın daha iyi olacak.", "Okay is fine. Tomorrow will be better."),
                        L("Zor gün demek... Kendine iyi bak. Yarın sabah yine sorarım.",
                          "A tough one... Take care of yourself. I'll check on you tomorrow."));
    case Topic::lateNight:
        break;
    }
    if (c == 0)
        return L("İyi geceler! Yarın görüşürüz. 🌙", "Good night! See you tomorrow. 🌙");
    return L("Tamam, ama çok uzatma. 🙂", "Okay, just don't stay up too long. 🙂");
}

// Notes one glass, whether it came from a pressed button or from a sentence heard() recognised.
// The new time restarts the wait for the next reminder, and a running water snooze is dropped
// because the glass settles it.
QString Care::drank(const QDateTime& now)
{
    update(now, [&](Day& day) {
        day.water += 1;
        day.lastWater = now;
        day.due.remove(raw(Topic::water));
    });
    // Read back after the update, so the count includes the glass just noted.
    const int glasses = day(now).water;
    const std::optional<Day> before = yesterday(now);
    // True only for the glass that passes yesterday's count. With 4 yesterday, the fifth gets this
    // praise and the sixth the ordinary line; a day without water is not something to beat.
    if (before && before->water >= 1 && glasses == before->water + 1)
        return L("Aferin! Bugün \\(n). bardak, dünü geçtin! 💧", "Nice! Glass number \\(n), you beat yesterday! 💧",
                 {number(glasses)});
    return L("Aferin! Bugün \\(n). bardak. 💧", "Nice! That's glass number \\(n) today. 💧", {number(glasses)});
}

// Takes the first group that matches, in the order water, lunch, break. A sentence that mentions
// both a drink and a lunch counts as a drink only.
std::optional<QString> Care::heard(const QString& sentence, const QDateTime& now)
{
    const QString folded = fold(sentence);
    if (mentions(folded, {"su ictim", "bir bardak su", "su icim", "drank water", "had some water", "had water"}))
        return drank(now);
    if (mentions(folded, {"yemek yedim", "yemegimi yedim", "ogle yemegi yedim", "had lunch", "ate lunch"})) {
        update(now, [](Day& day) { day.lunch = true; });
        return L("Afiyet olsun! Not ettim. 😋", "Enjoy! Noted. 😋");
    }
    if (mentions(folded, {"mola verdim", "ara verdim", "took a break"})) {
        update(now, [](Day& day) { day.rests += 1; });
        // Same effect as agreeing to a rest in answer(): the count of active minutes starts again.
        m_activeMinutes = 0;
        return L("Aferin, iyi gelmiştir!", "Good for you, that helps!");
    }
    // No remark was recognised and nothing was written, so the sentence is free for other
    // handling.
    return std::nullopt;
}

// One line at most, chosen by rank: a tough day first, then the water, and a good day only if no
// glass was noted. Two glasses on a good day therefore give the line about water. An okay day
// without water gives none.
std::optional<QString> Care::morningLine(const QDateTime& now) const
{
    const std::optional<Day> before = yesterday(now);
    if (!before)
        return std::nullopt;
    const int water = before->water;
    if (before->mood == 2)
        return L("Dün zor bir gündü, bugün daha iyi geçsin.", "Yesterday was tough. Let's make today better.");
    // Four glasses or more, so the English text needs no singular.
    if (water > 3)
        return L("Dün \\(n) bardak su içtin, harikaydın! 💧", "You drank \\(n) glasses yesterday, great job! 💧",
                 {number(water)});
    if (water >= 1)
        return Plural::pick(water,
                            L("Dün \\(n) bardak su içtin, bugün bir fazlasını deneyelim mi? 💧",
                              "\\(n) glass of water yesterday. One more today? 💧", {number(water)}),
                            L("Dün \\(n) bardak su içtin, bugün bir fazlasını deneyelim mi? 💧",
                              "\\(n) glasses of water yesterday. One more today? 💧", {number(water)}));
    if (before->mood == 0)
        return L("Dün güzel bir gündü, bugün de öyle olsun!", "Yesterday was a good day. Let's do it again!");
    return std::nullopt;
}
