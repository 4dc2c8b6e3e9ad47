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
  rt.clearScreen();  // still the text screen the program was started from
  rt.selectGraphicsMode();
  loadPicture(rt.screen(), "da5.dat");
  rt.captureSprite(s.playerSprite, 38, 90, 90, 109);
  rt.captureSprite(s.missileSprite, 185, 90, 200, 100);
  rt.captureSprite(s.missileEndSprite, 1, 10, 25, 25);
}

void Game::askReplay() {
  rt.setCursorRow(17);
  rt.printLine("Will du Play again (J/N)");
  // The old machine spun on this poll as fast as it could. Here each poll is a frame for the
  // host, like a play frame, so a window waits at it instead of keeping a core busy.
  for (;;) {
    const KeyText answer = rt.pollKey();
    if (textEquals(answer, "J") || textEquals(answer, "j")) {
      rt.selectGraphicsMode();  // already in force: pixels, palette and cursor stay
      return;
    }
    if (textEquals(answer, "n") || textEquals(answer, "N")) {
      rt.printLine("Ok, ByE!");  // on row 18, below the question; the end wipes it at once
      rt.endProgram();
    }
  }
}

}  // namespace kestrum
