// The movie layer's two-source video effects and their chooser. GStreamer offers no such effects
// with a parameter dialog, so the list is empty and the chooser only says so.
#pragma once

class ScriptValue;

// The result of the chooser: there is no effect to choose (21 characters).
inline constexpr char kNoMovieEffectsText[] = "no effects are listed";
static_assert(sizeof kNoMovieEffectsText - 1 == 21);

// The effects' names, one per line, sorted: empty.
void listMovieEffects(ScriptValue& value);
// Lets the user choose an effect and its parameters into the value. Without effects it empties
// the value, puts kNoMovieEffectsText into the result and answers false.
bool chooseMovieEffect(ScriptValue& value);
