#pragma once
// Reads the commands and numbers of SVG path data and of point lists.
#include <bitset>

namespace agg::svg
{

class path_tokenizer
{
public:
    path_tokenizer();

    // The NUL-terminated text to read, or null for none; it must outlive the reading.
    void set_path_str(const char* text);

    // Reads the next command or number; false at the end of the text or without text.
    bool next();
    // next(), then the number read; throws when the text ends or a command other than `command`
    // was read.
    double next(char command);

    char last_command() const { return m_lastCommand; }
    double last_number() const { return m_lastNumber; }
    // The path reader turns the pairs after a move into lines.
    void set_last_command(char command) { m_lastCommand = command; }

private:
    bool readNumber();

    const char* m_path = nullptr;
    const char* m_end = nullptr;
    std::bitset<256> m_commands;
    std::bitset<256> m_numeric;
    std::bitset<256> m_separators;
    char m_lastCommand = 0;
    double m_lastNumber = 0;
};

} // namespace agg::svg
