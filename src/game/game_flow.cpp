// The program's control flow: start-up, then game, game over and the replay prompt, again.
#include "files/picture_file.h"
#include "game/game.h"

namespace kestrum {

void Game::run() {
  startUp();
  for (;;) {
    playGame();
    showGameOver();
    askReplay();
  }
}

void Game::startUp() {
  runtime_.clearScreen();  // still the text screen the program was started from
  runtime_.selectGraphicsMode();
  loadPicture(runtime_.screen(), "da5.dat");
  runtime_.captureSprite(state_.playerSprite, 38, 90, 90, 109);
  runtime_.captureSprite(state_.missileSprite, 185, 90, 200, 100);
  runtime_.captureSprite(state_.missileEndSprite, 1, 10, 25, 25);
}

void Game::askReplay() {
  runtime_.setCursorRow(17);
  runtime_.printLine("Will du Play again (J/N)");
  // The old machine spun on this poll as fast as it could. Here each poll is a frame for the
  // host, like a play frame, and the polls that find no key change nothing: the host may sleep
  // through them until a key comes, counting them all the same.
  for (;;) {
    const KeyText answer = runtime_.pollUntilKey();
    if (answer == "J" || answer == "j") {
      runtime_.selectGraphicsMode();  // already in force: pixels, palette and cursor stay
      return;
    }
    if (answer == "n" || answer == "N") {
      runtime_.printLine("Ok, ByE!");  // on row 18, below the question; the end wipes it at once
      runtime_.endProgram();
    }
  }
}

}  // namespace kestrum
