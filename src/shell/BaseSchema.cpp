// The schema of a new database, grouped by area:
//   tabs and orders   CABMESA, MESA, ACOMPMESA, COZINHA2, RESERVA, ACOMBALCAO
//   sales and cash    FATURA, RECARQ, SERVICO, ANTECIPADO, CONTCAIXA, CONTDATA,
//                     HISTORICO, SANGRIA, LOG, ITEMDELETE, EXCLUIDOS
//   delivery          DELIVERE, DELIITEM, ACOMPDELI, DELIPED, DELICAD, ENTREGA,
//                     DELIFIC
//   catalog, stock    PRODUTOS, TIPOS, COMPLEMENTO, ACOMPANHA, KITPROD,
//                     KITMASTER, MOEDA, ESTFIC, COMPRAS, COMPPED, GENERO
//   parties           CLIENTES, FORNECEDOR, VENDEDOR, QUORVEL, EMPRESA,
//                     FORMAPAGA
//   finance           PAGARQ, DESPLOJA, CENTROCUSTO, CAIXA, CONTA, DESPESA,
//                     VALES
//   service tables    GERAID (one row, for reading generators), CONFGRAV (the
//                     commit marks of the data layer) and the legacy
//                     tables the data reset empties: TIPBAIXA, RECFIC, PAGFIC,
//                     COUVER
//
// Conventions:
// - Every ID is INTEGER NOT NULL and comes from a generator, either inside the
//   INSERT or from a before-insert trigger. A trigger added here for rows
//   inserted without an ID fills it only when it is null, so that writers that
//   pass GEN_ID(...) keep their value. The four triggers the schema upgrade
//   writes (ANTECIPADO, ACOMPDELI, DELIITEM, COZINHA2_BI0) are kept exactly
//   as the upgrade writes them: they always draw a new value. VENDEDOR's
//   trigger also always draws: its window inserts with the placeholder id 1.
// - Money left without a stated type is NUMERIC(15,2), quantities
//   NUMERIC(15,3); columns stated as FLOAT stay FLOAT.
// - Every column that holds a tab label is 30 characters wide.
// - The ten columns the upgrade widens have exactly its target length, and
//   every column it adds is already here, so the upgrade changes nothing.
#include "shell/BaseSchema.h"

#include "platform/FbClient.h"

#include <QString>

namespace {

struct TableDef {
    const char *name;
    const char *columns;  // column definitions, comma separated
    bool primaryKey;      // rows are looked up by ID (key or index)
};

// Tables, in creation order. Columns keep the order in which their keeping
// window lists them; columns the upgrade adds to a table it creates follow
// in the upgrade's order.
const TableDef kTables[] = {
    // ---- tabs and orders ---------------------------------------------------
    // One row per open tab. No primary key: the tab move gives a new header
    // an id drawn from the generator PRODUTOS.
    {"CABMESA", R"(
    ID              INTEGER NOT NULL,
    MESA            VARCHAR(30),
    VENDEDOR        INTEGER,
    CLIENTE         INTEGER,
    STATUS          INTEGER,
    DATA            DATE,
    HORA            TIME,
    HORA2           TIME,
    FECHADO         TIME,
    TAXA            VARCHAR(1),
    COUVER          VARCHAR(1),
    VALOR           NUMERIC(15,2),
    DELIVERY        NUMERIC(15,2),
    EDELY           VARCHAR(1),
    DELYENTREGA     INTEGER,
    DELYTAXA        FLOAT,
    CLIMESA         INTEGER,
    OBS             VARCHAR(20),
    PAGADELIVARY    VARCHAR(20),
    COMPLEMENTO     VARCHAR(30),
    REMOTO          INTEGER,
    COMANDA         VARCHAR(6),
    GUIA            INTEGER,
    FPANTI          INTEGER,
    PAGAMENTOANTI   VARCHAR(20),
    EDELIVERY       VARCHAR(1),
    OBSDELI         VARCHAR(40),
    VALORDELIVERY   FLOAT,
    DATAABERTURA    DATE)", false},
    // Item lines of open tabs.
    {"MESA", R"(
    ID              INTEGER NOT NULL,
    MESA            VARCHAR(30),
    CODIGO          VARCHAR(30),
    NOMEP           VARCHAR(120),
    QUANT           NUMERIC(15,3),
    VALOR           NUMERIC(15,2),
    VEND            INTEGER,
    COZINHA         VARCHAR(1),
    IMPRESSORA      VARCHAR(1),
    IDMESA          INTEGER,
    COMPLEMENTO     VARCHAR(30),
    COMPL           VARCHAR(30),
    TEXTO           VARCHAR(39))", true},
    // Complements chosen for an item line; QUANT holds the complement's price.
    {"ACOMPMESA", R"(
    ID              INTEGER NOT NULL,
    PRODUTO         VARCHAR(38),
    CODIGO          VARCHAR(14),
    IDMESA          INTEGER,
    QUANT           NUMERIC(15,2),
    COD             INTEGER,
    PRODUTOS2       VARCHAR(38))", true},
    // Kitchen monitor queue.
    {"COZINHA2", R"(
    ID              INTEGER NOT NULL,
    HORA            VARCHAR(20),
    MESA            VARCHAR(30),
    GARCOM          VARCHAR(10),
    QUANT           FLOAT,
    PRODUTO         VARCHAR(120),
    COMPL           VARCHAR(38),
    OK              VARCHAR(1),
    CAIXA           INTEGER,
    IDMESA          INTEGER,
    GRUPO           INTEGER,
    IMPRESSORA      VARCHAR(1))", true},
    // Table reservations.
    {"RESERVA", R"(
    ID              INTEGER NOT NULL,
    DATA            DATE,
    MESA            VARCHAR(30),
    CLIENTE         VARCHAR(30))", true},
    // Only its generator is used (the line key of a tab item).
    {"ACOMBALCAO", R"(
    ID              INTEGER NOT NULL,
    PRODUTO         VARCHAR(40),
    CODIGO          VARCHAR(30),
    IDMESA          INTEGER,
    QUANT           FLOAT)", true},

    // ---- sales and cash ----------------------------------------------------
    // One header per closed sale.
    {"FATURA", R"(
    ID              INTEGER NOT NULL,
    NOTA            INTEGER,
    TIPO            INTEGER,
    DATA            DATE,
    CLIENTE         VARCHAR(30),
    VALOR           NUMERIC(15,2),
    VENDEDOR        INTEGER,
    CODCLIENTE      INTEGER,
    COMANDA         INTEGER,
    CAIXA           INTEGER,
    TERMINAL        INTEGER,
    GUIA            INTEGER,
    BALCAO          INTEGER,
    DELYENTREGA     INTEGER,
    DELYTAXA        FLOAT,
    FRETE           FLOAT,
    HORA            VARCHAR(20),
    DELIVERY        VARCHAR(1),
    NOMECOMANDA     VARCHAR(30))", true},
    // Payment lines of every sale, and receivables.
    {"RECARQ", R"(
    ID              INTEGER NOT NULL,
    DUPLICATA       VARCHAR(15),
    CODIGO          INTEGER,
    NOME            VARCHAR(30),
    EMISSAO         DATE,
    VENCIMENTO      DATE,
    BAIXA           DATE,
    VALOR           NUMERIC(15,2),
    JUROS           NUMERIC(15,2),
    TIPO            INTEGER,
    IMPRESSO        VARCHAR(1),
    NFISCAL         INTEGER,
    TOTAL           NUMERIC(15,2),
    BANCO           VARCHAR(10),
    VENDEDOR        INTEGER,
    CAIXA           INTEGER,
    CAIXABAIXA      INTEGER,
    VALOR1          NUMERIC(15,2),
    VALOR2          NUMERIC(15,2),
    VALOR3          NUMERIC(15,2),
    TERMINAL        INTEGER,
    GUIA            INTEGER,
    HORA            VARCHAR(20))", true},
    // Extra lines of a sale: service charge, cover, delivery fee, discount.
    {"SERVICO", R"(
    ID              INTEGER NOT NULL,
    DATA            DATE,
    TIPO            INTEGER,
    CAIXA           INTEGER,
    VALOR           NUMERIC(15,2),
    CODIGO          INTEGER,
    CONTROLE        INTEGER,
    TERMINAL        INTEGER)", true},
    // Advance payments of a tab.
    {"ANTECIPADO", R"(
    ID              INTEGER NOT NULL,
    IDMESA          INTEGER,
    CLIENTE         VARCHAR(30),
    VALOR           FLOAT,
    TIPO            VARCHAR(2))", true},
    // State of the cash period: one row at most.
    {"CONTCAIXA", R"(
    ID              INTEGER NOT NULL,
    CAIXA           INTEGER,
    NUMEDADOR       INTEGER,
    FECHATEMPO      VARCHAR(1))", true},
    // One row per cash period opened.
    {"CONTDATA", R"(
    ID              INTEGER NOT NULL,
    CAIXA           INTEGER,
    DATA            DATE,
    ABERTURA        NUMERIC(15,2),
    NUMERADOR       INTEGER,
    OPERADOR        VARCHAR(20))", true},
    // Operator log.
    {"HISTORICO", R"(
    ID              INTEGER NOT NULL,
    HORA            VARCHAR(20),
    OPERADOR        VARCHAR(20),
    ACAO            VARCHAR(40))", true},
    // Cash withdrawals and reinforcements.
    {"SANGRIA", R"(
    ID              INTEGER NOT NULL,
    CAIXA           INTEGER,
    TERMINAL        INTEGER,
    VALOR           FLOAT,
    DC              VARCHAR(1),
    HISTORICO       VARCHAR(25))", true},
    // Audit of cancelled tabs and items: the event, then its item lines.
    {"LOG", R"(
    ID              INTEGER NOT NULL,
    HORA            VARCHAR(20),
    OPERADOR        VARCHAR(15),
    MOTIVO          VARCHAR(20),
    CAIXA           INTEGER,
    ACAO            VARCHAR(40))", true},
    {"ITEMDELETE", R"(
    ID              INTEGER NOT NULL,
    IDLOG           INTEGER,
    NOMEPRODUTO     VARCHAR(40),
    COMANDA         VARCHAR(30),
    COSUSER         INTEGER,
    QUANT           FLOAT,
    VALOR           FLOAT)", true},
    // Audit of cancelled sales.
    {"EXCLUIDOS", R"(
    ID              INTEGER NOT NULL,
    USUARIO         VARCHAR(20),
    CUPOM           VARCHAR(60),
    VALOR           FLOAT,
    DATA            DATE)", true},

    // ---- delivery ----------------------------------------------------------
    // Delivery-desk orders.
    {"DELIVERE", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    DATA            DATE,
    HORA            VARCHAR(8),
    VALOR           NUMERIC(15,2),
    MOTOBOY         NUMERIC(15,2),
    CLIENTE         VARCHAR(40),
    FONE            VARCHAR(20),
    STATUS          VARCHAR(15),
    ENTREGA         INTEGER,
    TROCO           FLOAT,
    PAGAMENTO       VARCHAR(40))", true},
    {"DELIITEM", R"(
    ID              INTEGER NOT NULL,
    PEDIDO          VARCHAR(14),
    CODIGO          VARCHAR(30),
    NOME            VARCHAR(160),
    OBS             VARCHAR(40),
    QUANT           FLOAT,
    VALOR           FLOAT,
    BUSCA           VARCHAR(50),
    IMPRESSORA      VARCHAR(1))", true},
    {"ACOMPDELI", R"(
    ID              INTEGER NOT NULL,
    PRODUTO         VARCHAR(40),
    CODIGO          VARCHAR(16),
    IDMESA          INTEGER,
    QUANT           FLOAT)", true},
    // Header of the older delivery order form.
    {"DELIPED", R"(
    ID              INTEGER NOT NULL,
    VENDEDOR        INTEGER,
    MESA            VARCHAR(10),
    NOME            VARCHAR(30),
    VALOR           NUMERIC(12,2),
    STATUS          VARCHAR(20),
    TAXA            INTEGER,
    PAGAMENTO       INTEGER,
    DATA            DATE,
    HORA            TIME,
    OBS             VARCHAR(220),
    RECEBIDO        FLOAT,
    RECEBIDO2       FLOAT,
    FP1             INTEGER,
    FP2             INTEGER,
    RECEBIDO3       FLOAT,
    FP3             INTEGER)", true},
    // Couriers.
    {"DELICAD", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(40),
    ENDERECO        VARCHAR(40),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    FONE            VARCHAR(15))", true},
    // Delivery fees by district.
    {"ENTREGA", R"(
    ID              INTEGER NOT NULL,
    BAIRRO          VARCHAR(20),
    TAXA            FLOAT)", true},
    // Courier ledger; CODIGO is written as grouped digits ("1.234").
    {"DELIFIC", R"(
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(15),
    DATA            DATE,
    VALORENTREGA    NUMERIC(15,2),
    COMISSAO        NUMERIC(15,2))", true},

    // ---- catalog and stock -------------------------------------------------
    {"PRODUTOS", R"(
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(14),
    NOME            VARCHAR(40),
    PESO            NUMERIC(15,2),
    CUBAGEM         NUMERIC(15,2),
    IPI             NUMERIC(15,2),
    CLAS            VARCHAR(4),
    CLASSE          INTEGER,
    VALOR           NUMERIC(15,2),
    UNIDADE         VARCHAR(2),
    ESTGERAL        NUMERIC(15,3),
    CUSTO           NUMERIC(15,2),
    MEDIO           NUMERIC(15,2),
    FORNECEDOR      INTEGER,
    MINIMO          NUMERIC(15,3),
    COMPOSICAO      VARCHAR(1),
    IMPFISCAL       VARCHAR(4),
    TIPO            VARCHAR(1),
    LOCACAO         VARCHAR(5),
    MEMO            VARCHAR(60),
    VALIDADE        DATE,
    ESTOQUE         NUMERIC(15,3),
    ENTRADA         NUMERIC(15,3),
    SAIDA           NUMERIC(15,3),
    CONTROLE        NUMERIC(15,3),
    VFAMILIA        FLOAT,
    VGRANDE         FLOAT,
    VPEQUENA        FLOAT,
    NCM             VARCHAR(8),
    CFOP            VARCHAR(4),
    CEST            VARCHAR(8),
    CODBARRA        VARCHAR(16),
    JUNTAR          VARCHAR(1),
    ATIVO           VARCHAR(1),
    CONTABIL        FLOAT,
    DATAENTRADA     DATE,
    DATASAIDA       DATE,
    BALANCA         VARCHAR(16),
    DESCRICAO       VARCHAR(80),
    GRUPO           VARCHAR(20),
    ESTOQUEATUAL    FLOAT)", true},
    // Product groups. No primary key: the catalogue importer writes its own
    // counter values as ids.
    {"TIPOS", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(20),
    QUANT           NUMERIC(15,3),
    VALOR           NUMERIC(15,2),
    ATIVO           VARCHAR(1))", false},
    // Paid complements per group.
    {"COMPLEMENTO", R"(
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(30),
    GRUPO           INTEGER,
    VALOR           FLOAT,
    CODIGO          INTEGER)", true},
    // Free accompaniment lines per product.
    {"ACOMPANHA", R"(
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(14),
    PRODUTO         VARCHAR(120),
    QUANT           NUMERIC(15,3))", true},
    // Parts of a composite product.
    {"KITPROD", R"(
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(14),
    CODPROD         VARCHAR(14),
    QUANT           NUMERIC(15,3),
    NOME            VARCHAR(20),
    NOMEP           VARCHAR(20))", true},
    // Kits of the touch grids; only read.
    {"KITMASTER", R"(
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(10),
    NOME            VARCHAR(30),
    CLASSE          INTEGER,
    VALOT           NUMERIC(15,2),
    IMPFISCAL       VARCHAR(4))", false},
    // The five pizza sizes.
    {"MOEDA", R"(
    ID              INTEGER NOT NULL,
    MOEDA           INTEGER,
    LOCAL           VARCHAR(15))", false},
    // Stock ledger; also the sale lines.
    {"ESTFIC", R"(
    ID              INTEGER NOT NULL,
    CODIGO          VARCHAR(30),
    DATA            DATE,
    HISTORICO       VARCHAR(120),
    ENTRADA         NUMERIC(15,3),
    SAIDA           NUMERIC(15,3),
    NFISCAL         INTEGER,
    PEDIDO          INTEGER,
    VENDEDOR        INTEGER,
    VALOR           NUMERIC(15,2),
    CLIENTE         INTEGER,
    CCUSTO          INTEGER,
    CAIXA           INTEGER,
    VEND            INTEGER,
    TERMINAL        INTEGER,
    CUSTO           FLOAT)", true},
    // Purchase orders and their lines.
    {"COMPRAS", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    FORNE           INTEGER,
    DATA            DATE,
    ENTREGA         DATE,
    PRAZO           VARCHAR(15),
    OBS             VARCHAR(60))", true},
    {"COMPPED", R"(
    ID              INTEGER NOT NULL,
    CODPED          INTEGER,
    CODIGO          VARCHAR(14),
    QUANT           NUMERIC(15,3),
    CUSTO           NUMERIC(15,2),
    IPI             INTEGER,
    ICM             INTEGER)", true},
    // Cost centres offered by the cost-centre stock report; only read.
    {"GENERO", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    GENERO          VARCHAR(30))", false},

    // ---- parties -----------------------------------------------------------
    {"CLIENTES", R"(
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(40),
    ENDERECO        VARCHAR(50),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CEP             VARCHAR(9),
    FONE            VARCHAR(18),
    FAX             VARCHAR(18),
    VEDEDOR         INTEGER,
    SIMBAHIA        VARCHAR(1),
    ULTFATURA       DATE,
    LIMITE          NUMERIC(15,2),
    CENDERECO       VARCHAR(50),
    CCIDADE         VARCHAR(20),
    CESTADO         VARCHAR(2),
    CCEP            VARCHAR(9),
    CNPJ            VARCHAR(18),
    ESTADUAL        VARCHAR(18),
    CCNPJ           VARCHAR(18),
    CESTADUAL       VARCHAR(18),
    OPERADOR        VARCHAR(20),
    CONSUMO         VARCHAR(1),
    BLOQUEIO        VARCHAR(1),
    OBS             VARCHAR(60),
    REF             VARCHAR(50),
    NUMPEDIDO       INTEGER,
    CAPITAL         NUMERIC(15,2),
    FUNDACAO        DATE,
    FILIAIS         INTEGER,
    CANCELADO       INTEGER,
    TROCA           INTEGER,
    NASC            DATE,
    DEPEN1          VARCHAR(40),
    DEPEN2          VARCHAR(40),
    DEPEN3          VARCHAR(40),
    DEPEN4          VARCHAR(40),
    DEPEN5          VARCHAR(40),
    RG              VARCHAR(14),
    CPF             VARCHAR(14),
    EMAIL           VARCHAR(40),
    PAGINA          VARCHAR(40),
    CONTATO         VARCHAR(40),
    CASAMENTO       DATE,
    DDD             INTEGER,
    FIDELIDADE      FLOAT,
    CODIGO          INTEGER)", true},
    {"FORNECEDOR", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(40),
    ENDERECO        VARCHAR(40),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CEP             VARCHAR(9),
    FONE            VARCHAR(18),
    FAX             VARCHAR(18),
    ESTADUAL        VARCHAR(18),
    OPERADOR        VARCHAR(20),
    CNPJ            VARCHAR(20),
    EMAIL           VARCHAR(40),
    PAGINA          VARCHAR(40),
    CONTATO         VARCHAR(40))", true},
    // Employees and waiters; CEP holds the waiter's password (a salted hash).
    {"VENDEDOR", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(30),
    ENDERECO        VARCHAR(30),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CNPJ            VARCHAR(20),
    ESTADUAL        VARCHAR(20),
    CEP             VARCHAR(128),
    VALOR           NUMERIC(15,2),
    FONE            VARCHAR(14),
    AFASTA          DATE,
    ADMISSAO        DATE,
    CARGO           VARCHAR(12),
    ATENDE          VARCHAR(1))", true},
    // Users and their rights; SENHA holds a salted hash of the password.
    {"QUORVEL", R"(
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(15),
    SENHA           VARCHAR(128),
    MASTER          VARCHAR(1),
    RECEBER         VARCHAR(1),
    ESTOQUE         VARCHAR(1),
    PAGAR           VARCHAR(1),
    SISTEMA         INTEGER)", true},
    // The one company and settings row; no ID.
    {"EMPRESA", R"(
    EMPRESA         VARCHAR(40),
    ENDERECO        VARCHAR(40),
    CIDADE          VARCHAR(20),
    ESTADO          VARCHAR(2),
    CNPJ            VARCHAR(20),
    IESTADUAL       VARCHAR(20),
    FISCAL          VARCHAR(1),
    DATAFATURA      DATE,
    VENDA           INTEGER,
    SCL1            INTEGER,
    SCL2            INTEGER,
    SCL3            INTEGER,
    SCL4            INTEGER,
    SCL5            INTEGER,
    SCC1            INTEGER,
    SCC2            INTEGER,
    SCC3            INTEGER,
    SCC4            INTEGER,
    SCC5            INTEGER,
    CANHOTO         VARCHAR(1),
    IMPSIMPLES      VARCHAR(1),
    FAX             VARCHAR(20),
    PIZ1            VARCHAR(12),
    PIZ2            VARCHAR(12),
    PIZ3            VARCHAR(12),
    PIZ4            VARCHAR(12),
    PIZ5            VARCHAR(12),
    PIZ6            VARCHAR(12),
    CARDAPIO        INTEGER,
    IP              VARCHAR(30),
    WIFI            VARCHAR(20),
    SENHA           VARCHAR(20),
    TITULO          VARCHAR(12),
    CONTABIL        FLOAT,
    CORBORDA        VARCHAR(12),
    CORFUNDO        VARCHAR(12),
    CORTITULO       VARCHAR(12),
    CORMENU         VARCHAR(12),
    CONFIGBALANCA   INTEGER,
    USARBALANCA     VARCHAR(1),
    UID             VARCHAR(100))", false},
    // Payment forms; VALOR is a scratch total of the reports.
    {"FORMAPAGA", R"(
    ID              INTEGER NOT NULL,
    CD              INTEGER,
    NOME            VARCHAR(20),
    VALOR           FLOAT,
    VALOR1          FLOAT,
    VALOR2          FLOAT,
    BX              VARCHAR(1),
    TEF             VARCHAR(1),
    DAV             VARCHAR(1))", true},

    // ---- finance -----------------------------------------------------------
    // Payables.
    {"PAGARQ", R"(
    ID              INTEGER NOT NULL,
    DUPLICATA       VARCHAR(15),
    CODIGO          INTEGER,
    NOME            VARCHAR(30),
    EMISSAO         DATE,
    VENCIMENTO      DATE,
    BAIXA           DATE,
    VALOR           NUMERIC(18,2),
    JUROS           NUMERIC(18,2),
    TIPO            INTEGER,
    IMPRESSO        VARCHAR(1),
    NFISCAL         INTEGER,
    TOTAL           NUMERIC(18,2),
    BANCO           VARCHAR(10))", true},
    // Shop expenses of a cash period.
    {"DESPLOJA", R"(
    ID              INTEGER NOT NULL,
    DATA            DATE,
    HISTORICO       VARCHAR(40),
    VALOR           NUMERIC(15,2),
    CAIXA           INTEGER,
    CODIGO          INTEGER,
    TERMINAL        INTEGER,
    CCUSTO          INTEGER)", true},
    {"CENTROCUSTO", R"(
    ID              INTEGER NOT NULL,
    NOME            VARCHAR(30),
    TIPO            INTEGER,
    CODIGO          INTEGER)", true},
    // The cash book: entries, accounts, and expense or credit codes.
    {"CAIXA", R"(
    ID              INTEGER NOT NULL,
    DATA            DATE,
    HISTORICO       VARCHAR(30),
    DEBITO          FLOAT,
    CREDITO         FLOAT,
    DESP            INTEGER,
    CONTA           INTEGER)", true},
    {"CONTA", R"(
    ID              INTEGER NOT NULL,
    CONTA           INTEGER,
    NOME            VARCHAR(20))", true},
    {"DESPESA", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    NOME            VARCHAR(20),
    VALOR           FLOAT)", true},
    // Employee vouchers.
    {"VALES", R"(
    ID              INTEGER NOT NULL,
    CODIGO          INTEGER,
    DATA            DATE,
    HISTORICO       VARCHAR(40),
    DEBITO          NUMERIC(15,2),
    CREDITO         NUMERIC(15,2))", true},

    // ---- service tables ----------------------------------------------------
    // Exactly one row, used only to read generator values: a second row would
    // advance a generator twice, so its check (CK_GERAID_UM, made after the
    // tables) only admits ID 1.
    {"GERAID", R"(
    ID              INTEGER NOT NULL)", true},
    // Legacy tables the data reset empties; nothing reads their columns.
    {"TIPBAIXA", R"(
    ID              INTEGER NOT NULL)", false},
    {"RECFIC", R"(
    ID              INTEGER NOT NULL)", false},
    {"PAGFIC", R"(
    ID              INTEGER NOT NULL)", false},
    {"COUVER", R"(
    ID              INTEGER NOT NULL)", false},
};

// Generators, created unquoted (stored in upper case). The first value drawn
// with step 1 is 1.
const char *const kGenerators[] = {
    // tabs and orders
    "CABMESA", "MESA", "ACOMPMESA", "COZINHA2", "RESERVA",
    "ACOMBALCAO",  // line key of a tab item
    // sales and cash
    "BORDA",      // sale number
    "TIPBAIXA",   // quick-sale counter
    "FATURA", "RECARQ", "ANTECIPADO",
    "CONTCAIXA",     // CONTDATA.ID
    "CONTCAIXA_ID",  // CONTCAIXA.ID
    "HISTORICO", "SANGRIA", "LOG", "ITEMDELETE", "EXCLUIDOS",
    // delivery
    "DELIVERE", "DELIITEM", "ACOMPDELI", "DELIPED", "DELICAD", "ENTREGA", "DELIFIC",
    // catalog and stock
    "PRODUTOS",  // also the id of a tab header made by the tab move
    "ACOMPANHA", "KITPROD", "ESTFIC", "COMPRAS",
    "OUTROS",  // TIPOS, COMPLEMENTO, COMPPED, DESPESA, SERVICO
    // parties
    "CLIENTE",  // CLIENTES.ID; its value + 1 is the next proposed customer code
    "FORNECEDOR", "VENDEDOR",
    "SENHA",  // QUORVEL.ID
    "FORMAPAGA",
    // finance
    "PAGARQ",
    "DESPESAS",  // DESPLOJA.ID
    "CENTROCUSTO", "CAIXA", "CONTA",
    "DESPESA",  // made with its table; the codes window draws from OUTROS
    "VALES",
};

// Tables whose rows some writer inserts without an ID, and the generator that
// fills it when it is null.
struct IdTrigger {
    const char *trigger;
    const char *table;
    const char *generator;
};
const IdTrigger kIdWhenNull[] = {
    {"CABMESA_BI", "CABMESA", "CABMESA"},
    {"MESA_BI", "MESA", "MESA"},
    {"FATURA_BI", "FATURA", "FATURA"},
    {"RECARQ_BI", "RECARQ", "RECARQ"},
    {"SERVICO_BI", "SERVICO", "OUTROS"},
    {"CONTCAIXA_BI", "CONTCAIXA", "CONTCAIXA_ID"},
    {"LOG_BI", "LOG", "LOG"},
    {"ESTFIC_BI", "ESTFIC", "ESTFIC"},
    {"CLIENTES_BI", "CLIENTES", "CLIENTE"},
    {"FORNECEDOR_BI", "FORNECEDOR", "FORNECEDOR"},
    {"DESPLOJA_BI", "DESPLOJA", "DESPESAS"},
    {"VALES_BI", "VALES", "VALES"},
    {"VENDEDOR_BI", "VENDEDOR", "VENDEDOR"},
};

// Non-unique indexes on the columns the program looks rows up by. Among
// them those of the searches and deletion checks that would otherwise read
// a year of rows:
// - the customer search looks for names and telephones by their beginning,
//   and the check before deleting a customer asks each table that names a
//   customer by code (CLIENTES, RECARQ, CABMESA, ESTFIC, DELIVERE);
// - the payment form's check reads "RECARQ.DUPLICATA starting with" the
//   form's two digits, the cost centre's "DESPLOJA.CCUSTO =" its code.
struct IndexDef {
    const char *table;
    const char *column;
};
const IndexDef kIndexes[] = {
    {"CABMESA", "CLIENTE"},
    {"MESA", "MESA"},
    {"MESA", "COMPLEMENTO"},
    {"ACOMPMESA", "CODIGO"},
    {"COZINHA2", "MESA"},
    {"COZINHA2", "IDMESA"},
    {"RESERVA", "MESA"},
    {"FATURA", "NOTA"},
    {"FATURA", "CAIXA"},
    {"RECARQ", "CODIGO"},
    {"RECARQ", "DUPLICATA"},
    {"RECARQ", "NFISCAL"},
    {"RECARQ", "CAIXA"},
    {"RECARQ", "CAIXABAIXA"},
    {"SERVICO", "CAIXA"},
    {"SERVICO", "CONTROLE"},
    {"ANTECIPADO", "IDMESA"},
    {"CONTDATA", "CAIXA"},
    {"SANGRIA", "CAIXA"},
    {"LOG", "CAIXA"},
    {"ITEMDELETE", "IDLOG"},
    {"DELIVERE", "CODIGO"},
    {"DELIITEM", "PEDIDO"},
    {"DELIITEM", "BUSCA"},
    {"ACOMPDELI", "CODIGO"},
    {"DELICAD", "CODIGO"},
    {"PRODUTOS", "CODIGO"},
    {"PRODUTOS", "NOME"},
    {"PRODUTOS", "CLASSE"},
    {"TIPOS", "CODIGO"},
    {"COMPLEMENTO", "GRUPO"},
    {"ACOMPANHA", "CODIGO"},
    {"KITPROD", "CODIGO"},
    {"KITMASTER", "CODIGO"},
    {"ESTFIC", "DATA"},
    {"ESTFIC", "NFISCAL"},
    {"ESTFIC", "PEDIDO"},
    {"ESTFIC", "CLIENTE"},
    {"ESTFIC", "CAIXA"},
    {"COMPRAS", "CODIGO"},
    {"COMPPED", "CODPED"},
    {"CLIENTES", "CODIGO"},
    {"CLIENTES", "NOME"},
    {"CLIENTES", "FONE"},
    {"FORNECEDOR", "CODIGO"},
    {"VENDEDOR", "CODIGO"},
    {"FORMAPAGA", "CD"},
    {"PAGARQ", "DUPLICATA"},
    {"DESPLOJA", "CAIXA"},
    {"DESPLOJA", "CCUSTO"},
    {"CENTROCUSTO", "CODIGO"},
    {"CAIXA", "CONTA"},
    {"VALES", "CODIGO"},
};

QString Latin(const char *text) { return QString::fromLatin1(text); }

// The four triggers of the schema upgrade, line for line as it writes them.
QStringList UpgradeTriggers() {
    return {
        QStringLiteral("CREATE trigger ANTECIPADO for ANTECIPADO\n"
                       "active before insert position 0\n"
                       "AS \n"
                       "begin  \n"
                       "   NEW.ID=Gen_ID(\"ANTECIPADO\",1); \n"
                       "end  "),
        QStringLiteral("CREATE TRIGGER ACOMPDELI FOR ACOMPDELI\n"
                       "ACTIVE BEFORE INSERT POSITION 0\n"
                       "AS\n"
                       "begin\n"
                       "NEW.ID=Gen_ID(\"ACOMPDELI\",1);\n"
                       "end"),
        QStringLiteral("CREATE TRIGGER DELIITEM FOR DELIITEM\n"
                       "ACTIVE BEFORE INSERT POSITION 0\n"
                       "AS\n"
                       "begin\n"
                       "NEW.ID=Gen_ID(\"DELIITEM\",1);\n"
                       "end"),
        QStringLiteral("CREATE trigger cozinha2_bi0 for cozinha2\n"
                       "active before insert position 0\n"
                       "AS\n"
                       "begin\n"
                       "NEW.ID=Gen_ID(\"COZINHA2\",1);\n"
                       "end"),
    };
}

} // namespace

SchemaObject ObjectOf(const QString &sql) {
    QString text = sql;
    text.replace(QLatin1Char('('), QLatin1Char(' '));
    const QStringList w = text.simplified().toUpper().split(QLatin1Char(' '));
    const auto at = [&w](qsizetype i) { return i < w.size() ? w.at(i) : QString(); };
    if (at(0) == QLatin1String("CREATE")) {
        const qsizetype kindAt = at(1) == QLatin1String("UNIQUE") ? 2 : 1;
        const QString kind = at(kindAt);
        if (kind == QLatin1String("TABLE"))
            return {'R', at(kindAt + 1)};
        if (kind == QLatin1String("GENERATOR") || kind == QLatin1String("SEQUENCE"))
            return {'G', at(kindAt + 1)};
        if (kind == QLatin1String("TRIGGER"))
            return {'T', at(kindAt + 1)};
        if (kind == QLatin1String("INDEX"))
            return {'I', at(kindAt + 1)};
    }
    if (at(0) == QLatin1String("ALTER") && at(1) == QLatin1String("TABLE") && at(3) == QLatin1String("ADD") &&
        at(4) == QLatin1String("PRIMARY"))
        return {'K', at(2)};
    if (at(0) == QLatin1String("ALTER") && at(1) == QLatin1String("TABLE") && at(3) == QLatin1String("ADD") &&
        at(4) == QLatin1String("CONSTRAINT") && at(6) == QLatin1String("CHECK"))
        return {'C', at(5)};
    return {};
}

namespace {
QString DeliveryPhoneIndexStatement() {
    // One open delivery order per phone: the desk's orders (rows with a FONE)
    // are unique by the phone's number; the courier rows, whose FONE is null,
    // index as null and may repeat.
    return QStringLiteral("CREATE UNIQUE INDEX IX_DELIVERE_PHONE ON DELIVERE "
                          "COMPUTED BY (IIF(FONE IS NULL, NULL, CODIGO))");
}
} // namespace

QStringList BaseSchemaStatements() {
    QStringList out;
    for (const TableDef &t : kTables) {
        out << QStringLiteral("CREATE TABLE %1 (%2\n)").arg(Latin(t.name), Latin(t.columns));
        // Rows are found by ID everywhere; only the two tables below get a
        // primary key, every other ID gets a plain index so that no write is
        // ever refused for a key.
        if (t.primaryKey) {
            const QString name = Latin(t.name);
            if (name == QLatin1String("ACOMPDELI") || name == QLatin1String("DELIITEM"))
                out << QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (ID)").arg(name);
            else
                out << QStringLiteral("CREATE INDEX IX_%1_ID ON %1 (ID)").arg(name);
        }
    }
    out << QStringLiteral("ALTER TABLE GERAID ADD CONSTRAINT CK_GERAID_UM CHECK (ID = 1)");
    for (const char *g : kGenerators)
        out << QStringLiteral("CREATE GENERATOR %1").arg(Latin(g));

    out << UpgradeTriggers();
    for (const IdTrigger &t : kIdWhenNull) {
        out << QStringLiteral("CREATE TRIGGER %1 FOR %2\n"
                              "ACTIVE BEFORE INSERT POSITION 0\n"
                              "AS\n"
                              "BEGIN\n"
                              "  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(%3, 1);\n"
                              "END")
                   .arg(Latin(t.trigger), Latin(t.table), Latin(t.generator));
    }

    // One open tab per label: two workstations opening the same new label at
    // once get one tab (the second insert is refused and selects the first).
    out << QStringLiteral("CREATE UNIQUE INDEX UX_CABMESA_MESA ON CABMESA (MESA)");
    out << DeliveryPhoneIndexStatement();
    for (const IndexDef &i : kIndexes)
        out << QStringLiteral("CREATE INDEX IX_%1_%2 ON %1 (%2)").arg(Latin(i.table), Latin(i.column));
    // A waiter's sales over a range of cash periods, in the order they are
    // summed and listed in.
    out << QStringLiteral("CREATE INDEX IX_ESTFIC_VENDEDOR_VENDAS ON ESTFIC (VENDEDOR, CAIXA, DATA, CODIGO, VALOR)");
    // A product's rows, all of them (every stock figure) or those of a
    // period (the stock card).
    out << QStringLiteral("CREATE INDEX IX_ESTFIC_CODIGO_DATA ON ESTFIC (CODIGO, DATA)");
    out << StockTotalsSchema();
    out << fb::CommitMarkTableDefinition();
    return out;
}

QVector<SeedRow> BaseSeedRows() {
    const auto size = [](int id, const char *name) {
        return SeedRow{QStringLiteral("INSERT INTO MOEDA (ID, MOEDA, LOCAL) VALUES (%1, %1, '%2')").arg(id).arg(Latin(name)),
                       QStringLiteral("select count(*) from MOEDA where ID = %1").arg(id)};
    };
    return {
        {QStringLiteral("INSERT INTO GERAID (ID) VALUES (1)"), QStringLiteral("select count(*) from GERAID")},
        // No option bits set, pizza sizes offered, default theme (blank
        // colours), no scale labels; name and address are filled later.
        {QStringLiteral("INSERT INTO EMPRESA (VENDA, SCL1, SCL2, SCL5, SCC4, SCC5, CARDAPIO, TITULO,"
                        " CONTABIL, CONFIGBALANCA, USARBALANCA)"
                        " VALUES (0, 0, 0, 0, 0, 0, 0, 'MESA', 0, 0, 'N')"),
         QStringLiteral("select count(*) from EMPRESA")},
        // The five pizza sizes, in the order of their price columns
        // (VFAMILIA, VALOR, VGRANDE, VPEQUENA, PESO); the product window
        // renames them.
        size(1, "FAMILIA"),
        size(2, "NORMAL"),
        size(3, "GRANDE"),
        size(4, "PEQUENA"),
        size(5, "BROTO"),
        // Payment form 1 is cash, settled at once.
        {QStringLiteral("INSERT INTO FORMAPAGA (ID, CD, NOME, VALOR, BX, DAV)"
                        " VALUES (GEN_ID(FORMAPAGA, 1), 1, 'DINHEIRO', 0, 'S', 'N')"),
         QStringLiteral("select count(*) from FORMAPAGA where CD = 1")},
        // Customer 1 is the walk-in customer of every sale without one. The id
        // is drawn from the generator, so the next proposed code is 2.
        {QStringLiteral("INSERT INTO CLIENTES (ID, CODIGO, NOME, LIMITE, BLOQUEIO, CAPITAL, FIDELIDADE)"
                        " VALUES (GEN_ID(CLIENTE, 1), 1, 'CONSUMIDOR', 0, 'N', 0, 0)"),
         QStringLiteral("select count(*) from CLIENTES where CODIGO = 1")},
    };
}

QStringList BaseSeedStatements() {
    QStringList out;
    for (const SeedRow &row : BaseSeedRows())
        out << row.insert;
    return out;
}

QStringList StockTotalsSchema() {
    return {
        QStringLiteral("CREATE TABLE ESTSALDO (\n"
                       "    ID              INTEGER NOT NULL,\n"
                       "    CODIGO          VARCHAR(30),\n"
                       "    ENTRADA         NUMERIC(18,3),\n"
                       "    SAIDA           NUMERIC(18,3))"),
        QStringLiteral("CREATE INDEX IX_ESTSALDO_CODIGO ON ESTSALDO (CODIGO)"),
        QStringLiteral("CREATE GENERATOR ESTSALDO"),
        // One row, ID 1: ATE_ID the cut, the last ledger row id in the sums.
        QStringLiteral("CREATE TABLE ESTSALDO_CORTE (\n"
                       "    ID              INTEGER NOT NULL PRIMARY KEY,\n"
                       "    ATE_ID          BIGINT)"),
        // LINHA: the ESTFIC.ID of the row changed.
        QStringLiteral("CREATE TABLE ESTSALDO_AJUSTE (\n"
                       "    ID              INTEGER NOT NULL,\n"
                       "    LINHA           BIGINT,\n"
                       "    CODIGO          VARCHAR(30),\n"
                       "    ENTRADA         NUMERIC(18,3),\n"
                       "    SAIDA           NUMERIC(18,3))"),
        QStringLiteral("CREATE INDEX IX_ESTSALDO_AJUSTE_CODIGO ON ESTSALDO_AJUSTE (CODIGO)"),
        QStringLiteral("CREATE GENERATOR ESTSALDO_AJUSTE"),
        // Every change to a row's product, quantities or id is noted as the
        // old row taken out and the new one put in; the reader counts the
        // notes of rows at or below the cut.
        QStringLiteral("CREATE TRIGGER ESTFIC_SALDO FOR ESTFIC\n"
                       "ACTIVE AFTER UPDATE OR DELETE POSITION 10\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (DELETING OR NEW.ID IS DISTINCT FROM OLD.ID OR NEW.CODIGO IS DISTINCT FROM OLD.CODIGO\n"
                       "      OR NEW.ENTRADA IS DISTINCT FROM OLD.ENTRADA OR NEW.SAIDA IS DISTINCT FROM OLD.SAIDA) THEN\n"
                       "  BEGIN\n"
                       "    INSERT INTO ESTSALDO_AJUSTE (ID, LINHA, CODIGO, ENTRADA, SAIDA)\n"
                       "      VALUES (GEN_ID(ESTSALDO_AJUSTE, 1), OLD.ID, OLD.CODIGO,\n"
                       "              -COALESCE(OLD.ENTRADA, 0), -COALESCE(OLD.SAIDA, 0));\n"
                       "    IF (UPDATING) THEN\n"
                       "      INSERT INTO ESTSALDO_AJUSTE (ID, LINHA, CODIGO, ENTRADA, SAIDA)\n"
                       "        VALUES (GEN_ID(ESTSALDO_AJUSTE, 1), NEW.ID, NEW.CODIGO,\n"
                       "                COALESCE(NEW.ENTRADA, 0), COALESCE(NEW.SAIDA, 0));\n"
                       "  END\n"
                       "END"),
    };
}
