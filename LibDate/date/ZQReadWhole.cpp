/*
 * Checks a typed text as a whole before handing out its value. The date and duration readers scan
 * the digits, terms or tokens for parts out of range, and leave the value itself to date_from_text
 * and duration_from_text. The number reader has the locale clean the text and converts it here.
 * Each reader clears why first, sets its output argument only on success, and on refusal leaves a
 * short phrase in why.
 */
#include "LibDate/date/ZQReadWhole.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateExp.h"
#include "LibDate/date/ZQDateExpTerm.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ZQTarvel {

namespace {

// More digits than any part of a date or duration holds; also keeps the
// compiler's and the parser's own numbers from overflowing.
const std::size_t MaxDigits = 9;
// Both bounds are inclusive. They apply to a year term in the text, to the year that sizes a
// month, and to the year of the finished date.
const int FirstYear = 1;
const int LastYear = 9999;

bool is_digit(char c)
{
    // The cast is needed because a plain char may be negative, and isdigit is undefined for
    // negative values other than EOF.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_letter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Looks for a run of digits longer than MaxDigits. Leading zeros count towards the run and a
// decimal point ends it, so 1234567890 is refused while 123456789.5 passes.
bool too_many_digits(const std::string& text, std::string& why)
{
    std::size_t run = 0;
    // The index goes one past the end so that a run closing the text is measured by the same code
    // as one followed by another character.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && is_digit(text[i])) {
            ++run;
            continue;
        }
        if (run > MaxDigits) {
            why = "the number " + text.substr(i - run, run) + " is too large";
            return true;
        }
        run = 0;
    }
    return false;
}

std::string month_text(int month)
{
    return ZQLocale::instance()->month_name(month, false);
}

// The first part of the compiled text that lies outside its range.
bool terms_in_range(const ZQDateExp& exp, std::string& why)
{
    // An Am or Pm term may stand behind the hour it belongs to, so it is looked for in a pass of
    // its own before any hour is checked.
    bool twelveHour = false;
    for (const ZQDateExpTerm& t : exp.m_term)
        if (t.m_type == ZQDateExpTerm::Am || t.m_type == ZQDateExpTerm::Pm)
            twelveHour = true;
    const int count = exp.size();
    for (int i = 0; i < count; ++i) {
        const ZQDateExpTerm& t = exp.m_term[static_cast<std::size_t>(i)];
        const int v = t.m_value;
        switch (t.m_type) {
        case ZQDateExpTerm::SetMonth:
            // Months, days and weeks are held from zero: month 13 arrives as 12, and the message
            // adds the one back.
            if (v < 0 || v > 11) {
                why = "there is no month " + std::to_string(v + 1);
                return false;
            }
            break;
        case ZQDateExpTerm::SetDay: {
            if (v < 0 || v > 30) {
                why = "there is no day " + std::to_string(v + 1) + " in a month";
                return false;
            }
            // A month of fewer days, when the text names it (and its year, for February).
            int month = -1;
            // 2000 is a leap year, so 29 February passes when the text names no year.
            int year = 2000;
            // The month and year are looked for in the two terms right behind the day. If no month
            // is found there, month stays -1 and the check is skipped.
            for (int j = i + 1; j < count && j <= i + 2; ++j) {
                const ZQDateExpTerm& n = exp.m_term[static_cast<std::size_t>(j)];
                if (n.m_type == ZQDateExpTerm::SetMonth)
                    month = n.m_value;
                else if (n.m_type == ZQDateExpTerm::SetYear)
                    year = n.m_value;
            }
            // The day counts from zero, hence the >=: 30 February arrives as 29, and 29 >= 29 is
            // refused. The year is tested here as well, because its own term comes later in the
            // loop and has not been checked yet.
            if (month >= 0 && month <= 11 && year >= FirstYear && year <= LastYear
                && v >= date_days_in_month(month, year)) {
                why = month_text(month) + " has no day " + std::to_string(v + 1);
                return false;
            }
            break;
        }
        case ZQDateExpTerm::SetYear:
            if (v < FirstYear || v > LastYear) {
                why = "the year " + std::to_string(v) + " lies outside " + std::to_string(FirstYear) + " to "
                      + std::to_string(LastYear);
                return false;
            }
            break;
        case ZQDateExpTerm::SetHour:
            // With Am or Pm in the text both 0 and 12 pass and 13 is refused; without them 0 to 23
            // pass.
            if (v < 0 || v > (twelveHour ? 12 : 23)) {
                why = "there is no hour " + std::to_string(v) + (twelveHour ? " on a 12-hour clock" : " in a day");
                return false;
            }
            break;
        case ZQDateExpTerm::SetMinute:
            if (v < 0 || v > 59) {
                why = "there is no minute " + std::to_string(v) + " in an hour";
                return false;
            }
            break;
        case ZQDateExpTerm::SetSecond:
            if (v < 0 || v > 59) {
                why = "there is no second " + std::to_string(v) + " in a minute";
                return false;
            }
            break;
        case ZQDateExpTerm::SetWeek:
            if (v < 0 || v > 52) {
                why = "there is no week " + std::to_string(v + 1) + " in a year";
                return false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// Takes a word already in upper case. A prefix of a unit name matches, so M, MIN and MINUTE all
// stand for MINUTES; HRS needs the second list, being no prefix of HOURS.
bool unit_word(const std::string& word)
{
    for (const char* unit : {"DAYS", "HOURS", "MINUTES", "SECONDS", "USECONDS"})
        if (std::string(unit).compare(0, word.size(), word) == 0)
            return true;
    for (const char* shortForm : {"HR", "HRS", "MINS", "SECS"})
        if (word == shortForm)
            return true;
    return false;
}

// A Number keeps its digits and points as typed; a Word is stored in upper case, as unit_word
// expects.
struct Token {
    enum Kind { Number, Word, Colon } kind;
    std::string text;
};

} // namespace

// The text is parsed twice: date_from_text gives the value, and ZQDateExp::parse gives the terms
// for the range checks.
bool date_read_whole(const std::string& text, const ZQRepeatConfig* config, ZQDate& date, std::string& why)
{
    why.clear();
    if (too_many_digits(text, why))
        return false;
    const ZQDate read = date_from_text(text, config);
    if (read.is_unset()) {
        why = "it is no date or date expression";
        return false;
    }
    if (!terms_in_range(ZQDateExp::parse(text), why))
        return false;
    // Only a valid date has a year to check; one that is set but not valid passes on its terms
    // alone.
    if (read.is_valid()) {
        const ZQDateDetails details(read, 90001);
        if (details.m_year < FirstYear || details.m_year > LastYear) {
            why = "it lies outside the years " + std::to_string(FirstYear) + " to " + std::to_string(LastYear);
            return false;
        }
    }
    date = read;
    return true;
}

// The sum of seconds worked out here serves just the length check. The result comes from
// duration_from_text, so the unit rules below have to stay in step with that parser.
bool duration_read_whole(const std::string& text, ZQDuration& duration, std::string& why)
{
    why.clear();
    std::vector<Token> tokens;
    bool digits = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (is_digit(c) || c == '.') {
            std::size_t end = i;
            for (; end < text.size() && (is_digit(text[end]) || text[end] == '.'); ++end)
                if (is_digit(text[end]))
                    digits = true;
            tokens.push_back({Token::Number, text.substr(i, end - i)});
            i = end;
        } else if (is_letter(c)) {
            std::size_t end = i;
            std::string word;
            while (end < text.size() && is_letter(text[end]))
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[end++])));
            tokens.push_back({Token::Word, word});
            i = end;
        } else if (c == ':') {
            tokens.push_back({Token::Colon, ":"});
            ++i;
        } else if (c == ' ' || c == '\t' || c == ',') {
            ++i;
        } else {
            why = std::string("the character \"") + c + "\" has no place in a duration";
            return false;
        }
    }
    // Reached by an empty text and by one of blanks, tabs and commas alone; both read as zero.
    if (tokens.empty()) {
        duration.set_zero();
        return true;
    }
    if (!digits) {
        why = "it holds no number (type 2:30, 2h 30m or 1.5h)";
        return false;
    }
    if (too_many_digits(text, why))
        return false;
    const double hoursPerDay = ZQLocale::instance()->hours_per_day();
    // What each number adds, as the duration parser reads it: a unit after
    // it, else the next of hours, minutes, seconds, microseconds and days.
    double seconds = 0;
    // Counts the numbers that have no unit of their own. In "2h 30" the 30 is the first of these,
    // so it counts as hours.
    int position = 0;
    int chain = 0; // place of a number in "h:m:s"
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Word) {
            if (i == 0 || tokens[i - 1].kind != Token::Number || !unit_word(t.text)) {
                why = "\"" + t.text + "\" is no unit of time";
                return false;
            }
            continue;
        }
        if (t.kind == Token::Colon) {
            if (i == 0 || tokens[i - 1].kind != Token::Number || i + 1 == tokens.size()
                || tokens[i + 1].kind != Token::Number) {
                why = "a colon stands between hours, minutes and seconds";
                return false;
            }
            continue;
        }
        if (t.text.find('.') != t.text.rfind('.')) {
            why = t.text + " is no number";
            return false;
        }
        const double v = std::atof(t.text.c_str());
        const bool afterColon = i > 0 && tokens[i - 1].kind == Token::Colon;
        // In 2:30:15 chain runs 0, 1, 2, and a fourth part would make it 3. A number not behind a
        // colon starts again at 0, so the limit of 60 does not touch 90m.
        chain = afterColon ? chain + 1 : 0;
        if (chain > 2) {
            why = "a duration has no part after its seconds";
            return false;
        }
        if (chain > 0 && v >= 60) {
            why = "there is no " + std::string(chain == 1 ? "minute " : "second ") + t.text + " in "
                  + (chain == 1 ? "an hour" : "a minute");
            return false;
        }
        char unit = 0;
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word)
            unit = tokens[i + 1].text[0];
        if (!unit) {
            const char order[] = {'H', 'M', 'S', 'U', 'D'};
            // A sixth number without a unit gets 0 and, like microseconds, adds nothing to the
            // sum.
            unit = position < 5 ? order[position] : 0;
            ++position;
        }
        switch (unit) {
        case 'D':
            seconds += v * hoursPerDay * 3600;
            break;
        case 'H':
            seconds += v * 3600;
            break;
        case 'M':
            seconds += v * 60;
            break;
        case 'S':
            seconds += v;
            break;
        default:
            break;
        }
    }
    if (seconds > double(INT_MAX)) {
        why = "it is longer than " + std::to_string(INT_MAX / 3600) + " hours";
        return false;
    }
    duration = duration_from_text(text);
    return true;
}

// Takes an optional sign, digits and, unless integer is set, one point. Exponents, hexadecimal and
// words such as inf are refused before strtod, which would accept them. A text that is empty after
// cleaning gives 0.
bool number_read_whole(const std::string& text, bool integer, double& value, std::string& why)
{
    why.clear();
    const std::string s = ZQLocale::instance()->clean_number(text);
    if (s.empty()) {
        value = 0;
        return true;
    }
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (is_digit(s[i])) {
            digits = true;
        } else if (s[i] == '.' && !point && !integer) {
            point = true;
        } else {
            why = "it is no number";
            return false;
        }
    }
    if (!digits) {
        why = "it is no number";
        return false;
    }
    const double read = std::strtod(s.c_str(), nullptr);
    const double limit = integer ? double(INT_MAX) : 1e15;
    // A text of several hundred digits becomes infinity in strtod and is refused here. The bound
    // applies to the absolute value, so as an integer -2147483647 passes and -2147483648 does not.
    if (!std::isfinite(read) || std::fabs(read) > limit) {
        why = "it is too large";
        return false;
    }
    value = read;
    return true;
}

} // namespace ZQTarvel
