#pragma once
// The token list under the program's parsers: the tokens of one text in order,
// each with its line. A parser's own loop decides what a token is and calls the
// scanning primitives; parsing then consumes from the front. Every kept run of
// white space is one blank token (" "), which the consuming operations skip.
#include <deque>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQTokenSet
{
public:
    ZQTokenSet();
    virtual ~ZQTokenSet();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    // Scanning primitives: each appends one token and returns the position
    // after what it read. A first character outside the set appends an empty
    // token and returns the position unchanged.
    int read_word(const std::string& text, int position, bool upperCase, int line);
    int read_identifier(const std::string& text, int position, bool upperCase, int line);
    int read_number(const std::string& text, int position, int line);
    // Blanks, tabs and line feeds (not carriage returns); one blank token for
    // a non-empty run, with the line after the run.
    int read_blanks(const std::string& text, int position, int& line);
    // The same without lines: the token's line is the run's count of line feeds.
    int read_blank_run(const std::string& text, int position);
    void add_token(const std::string& text, int line);
    void add_char(char c, int line);
    void clear();
    int size() const { return static_cast<int>(m_token.size()); }

    // Consuming operations, from the front.
    std::string skip_blanks();
    std::string next();
    // Joins tokens until the expected length is reached; takes them only on an
    // exact match, so "<=" may come as "<" and "=".
    bool expect(const std::string& text);
    bool take_char(char c);
    std::string first() const;
    int line_number();
    bool first_is_alpha() const;
    bool first_is_integer() const;

    // From the back.
    std::string last_non_blank() const;
    std::string pop_last();
    void drop_trailing_blanks();

    static bool is_blank_token(const std::string& token) { return token.size() == 1 && token[0] == ' '; }

private:
    int read_run(const std::string& text, int position, bool digits, bool upperCase, int line);
    void pop_front();
    void pop_back();

    std::deque<std::string> m_token;
    std::deque<int> m_lineNo;
};

} // namespace ZQTarvel
