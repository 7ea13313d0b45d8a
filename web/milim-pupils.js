// The start screen's class list: once the teacher has entered one (results.html), a large
// button for each pupil's name and one for a guest; a child taps her own name to start, and her
// runs are kept. A guest's are not.
'use strict';

window.milimPupils = {
  // Shows the buttons in `box` (an element of the start screen) when there is a class list;
  // `start(pupil)` starts the game (pupil null: a guest). Resolves with whether it shows them.
  async show(box, start) {
    let names = [];
    try {
      names = await window.milimRecords.classList();
    } catch (e) {
      return false; // no storage: the start screen stays as it is
    }
    if (names.length === 0) return false;
    const buttons = box.querySelector('#pupil-buttons');
    buttons.replaceChildren();
    const button = (text, pupil, className) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dir = 'auto';
      b.className = className;
      b.textContent = text;
      b.dataset.pupil = pupil ?? '';
      b.addEventListener('click', () => start(pupil));
      buttons.append(b);
    };
    for (const name of names) button(name, name, 'pupil');
    button('אורח · Guest', null, 'guest');
    box.hidden = false;
    return true;
  },
};
