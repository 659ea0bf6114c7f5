#pragma once

// Mirvane speaks French whatever the user's locale: Qt's own texts (file and
// colour dialogs, the context menus of edit boxes, spin boxes) come from Qt's
// French translations. False when they are not installed; Qt then stays in
// English and the program runs all the same.
bool installFrenchQtTexts();
