#pragma once
// The order screen's third page, "Monitor Cozinha": the kitchen monitor queue
// (COZINHA2) that kitchen tickets fill instead of paper when a kitchen
// printer's destination is "Monitor Cozinha". Entering the page reads the
// queue again (there is no refresh while it stays open); from it an operator
// deletes the selected queued line, or, with a master user's authorisation,
// the whole queue. Several workstations share the queue: a deletion here is
// a deletion for all of them.
//
//     orders::AttachMonitorPage(form);   // once, when the screen is created
//     orders::TabSheet7Enter(form);      // the page was entered
//     orders::TabSheet7Exit(form);       // the page was left
class TFormBalcao;

namespace orders {

// Connects the page's buttons BitBtn8 and BitBtn12 to their handlers.
void AttachMonitorPage(TFormBalcao *form);

// The page was entered: the queue is read again into the data module's
// Monitor ("select * from Cozinha2 order by id") and shown in DBGrid2, the
// first row selected. A database error is shown and leaves the grid empty.
void TabSheet7Enter(TFormBalcao *form);
// The page was left: the data module's Monitor and Cozinha are closed.
void TabSheet7Exit(TFormBalcao *form);
// "Excluir Pedido Cozinha Selecionado": after "Sim" to the question, the
// selected row goes (nothing when the queue is empty) and the queue is read
// again. A failed deletion is not reported: the queue read afterwards shows
// what is really there.
void BitBtn8Click(TFormBalcao *form);
// "Excluir Todos": after "Sim" to the question and a master user's
// authorisation (the supervisor prompt, even for a logged-in master), every
// row goes and the queue is read again. Anything else refuses with
// "     Usuario não autorizado      " and leaves the queue as it is.
void BitBtn12Click(TFormBalcao *form);

// The ID of the row selected in DBGrid2; 0 when the queue is empty.
int SelectedMonitorId(const TFormBalcao *form);

} // namespace orders
