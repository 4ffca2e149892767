#pragma once

// User-interface texts, by their resource names. Texts with printf-style markers are filled
// with QString::asprintf (%s takes UTF-8).

inline constexpr char ressqlerrorfmt[] = "Error %d: %s";
inline constexpr char ressqlerrorfmt2[] = "Error %s: %s";
inline constexpr char resunknownerror[] = "The run stopped on an unknown error.";
inline constexpr char ressessionlost[] = "The server ended the session of \"%s\"; connecting again.";
inline constexpr char ressessionreconnected[] = "Connected to \"%s\" again.";
inline constexpr char ressqlitefoldermissing[] =
    "The folder \"%s\" does not exist: the database file cannot be made there.";
inline constexpr char resgeneratorword[] = "Generator";
